/*
 * Checks the canvas particle renderer by stepping a particle system for known times and reading
 * back the mesh. The fixture builds a small emitter with the graphic paused, so passing frames do
 * not change its particles; After restarts the system, runs it and rebuilds the mesh. The tests
 * compare corners, texture coordinates and quad order with values worked out by hand, or look at
 * the play state and the system's own settings. Warnings are collected for the whole life of the
 * fixture, so a test clears the list before it counts.
 */
#include "ui/particles/UIParticleSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/Debug.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "ui/graphics/GraphicTestSupport.h"
#include "ui/particles/UIParticleSystemManaged.h"

namespace Corvina {
namespace {

using engine::AnimationCurve;
using engine::MinMaxCurve;
using engine::ParticleBurst;
using engine::ParticleSystem;
using engine::Vector3;
using engine::Vector4;

struct UIParticleSystemTest : testing::GraphicFixture {
    std::vector<std::string> warnings;
    int hook = engine::Debug::AddHook([this](const std::string& text, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Warning) warnings.push_back(text);
    });
    // The hook captures this, so it has to go before the warnings list does: a destructor body
    // runs before the members are destroyed.
    ~UIParticleSystemTest() override { engine::Debug::RemoveHook(hook); }

    // A still emitter of one burst of count particles, size 2, living 2 s, each `speed` units a second up.
    template <class R = UIParticleSystem>
    std::pair<ParticleSystem*, R*> Emitter(int count, float speed = 0.0f, const std::function<void(ParticleSystem&)>& more = {}) {
        // The system is set up before the graphic is added, since Initialize takes its settings
        // over. The more callback runs after the defaults, so a test can replace them, the burst
        // included.
        engine::GameObject* go = engine::CreateUIObject("Sparks", canvas->gameObject());
        engine::RectTransform::Ensure(go)->set_sizeDelta({100, 50});
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->shape.enabled = false;
        ps->main.startSpeed = MinMaxCurve(speed);
        ps->main.startSize = MinMaxCurve(2.0f);
        ps->main.startLifetime = MinMaxCurve(2.0f);
        ps->emission.rateOverTime = MinMaxCurve(0.0f);
        ps->emission.bursts = {ParticleBurst{0.0f, count, 1, 0.0f}};
        if (more) more(*ps);
        auto* g = go->AddComponent<R>();
        g->MaxParticleCount = 100;
        // Forced, because the budget was changed after the component was added and has to be read
        // again.
        g->Initialize(true);
        g->Pause();  // the tests step the system themselves
        return {ps, g};
    }
    // The system restarted and run for t seconds in one step, then the renderer's mesh.
    testing::MeshCopy After(ParticleSystem* ps, UIParticleSystem* g, float t) {
        // The burst fires in this short first step, so a particle's age is about t - 0.001 at the
        // end. The second call must not restart, or the particles would be emitted anew; for t =
        // 0.001 it is skipped and the age stays 0.
        ps->Simulate(0.001f, true, true, false);
        if (t > 0.001f) ps->Simulate(t - 0.001f, true, false, false);
        g->SetVerticesDirty();
        return testing::Copy(Drawn(g));
    }
};

// Emitter has already paused the graphic, yet playing() holds: Pause freezes the steps and leaves
// the play state alone. The canvas hook is called by hand after the canvas is switched off.
TEST_F(UIParticleSystemTest, PlaysOnEnableAndTakesOverTheRenderer) {
    auto [ps, g] = Emitter(3);
    EXPECT_TRUE(g->playing());
    ASSERT_NE(ps->renderer(), nullptr);
    EXPECT_FALSE(ps->renderer()->enabled()) << "each particle is drawn once, in the canvas";
    canvas->set_enabled(false);
    g->OnCanvasHierarchyChanged();
    EXPECT_FALSE(g->playing()) << "a disabled canvas above stops it";
    EXPECT_FALSE(ps->isEmitting());
}

TEST_F(UIParticleSystemTest, TheBudgetIsCappedAndWrittenIntoTheSystem) {
    const struct {
        int asked, system;
    } cases[] = {{10, 10}, {20000, 14000}, {500, 500}};
    for (const auto& c : cases) {
        auto [ps, g] = Emitter(1);
        g->MaxParticleCount = c.asked;
        // Emitter has already initialized with a budget of 100, so only a forced call carries the
        // new one into the system.
        ASSERT_TRUE(g->Initialize(true));
        EXPECT_EQ(ps->main.maxParticles, c.system) << c.asked;
    }
}

// The expected corners follow from size 2 and the 100 by 50 rect. Pivot (0, 0) shifts the quad by
// (0 - 0.5) * (100, 50) = (-50, -25), and half the size takes the first corner to (-51, -26).
// Rotation is clockwise, so 90 degrees takes (-1, -1) to (-1, 1). A range starting at 0.25 scales
// to 0.25 * 2 - 1 = -0.5 of the half size, while the texture coordinate stays 0.25.
TEST_F(UIParticleSystemTest, QuadsSitOnTheParticlesWithPivotRotationAndRange) {
    struct Case {
        const char* name;
        engine::Vector2 pivot;
        float rotation;
        Vector4 range;
        Vector3 first;  // first corner
        engine::Vector2 uvFirst;
    };
    const Case cases[] = {
        {"centred full quad", {0.5f, 0.5f}, 0, {0, 1, 0, 1}, {-1, -1, 0}, {0, 0}},
        {"pivot at the corner", {0, 0}, 0, {0, 1, 0, 1}, {-51, -26, 0}, {0, 0}},
        {"turned 90 degrees", {0.5f, 0.5f}, 90, {0, 1, 0, 1}, {-1, 1, 0}, {0, 0}},
        {"middle half", {0.5f, 0.5f}, 0, {0.25f, 0.75f, 0.25f, 0.75f}, {-0.5f, -0.5f, 0}, {0.25f, 0.25f}},
    };
    for (const Case& c : cases) {
        auto [ps, g] = Emitter(1, 0.0f, [&](ParticleSystem& p) { p.main.startRotation = MinMaxCurve(c.rotation); });
        g->Pivot = c.pivot;
        g->quadRange = c.range;
        // Derives quadRangeScaled from the range just written; without it the corners would still
        // follow the old range.
        g->ApplyEditorChanged();
        const testing::MeshCopy m = After(ps, g, 0.5f);
        ASSERT_EQ(m.vertexCount(), 4) << c.name;
        EXPECT_NEAR(m.vertices[0].x, c.first.x, 1e-5f) << c.name;
        EXPECT_NEAR(m.vertices[0].y, c.first.y, 1e-5f) << c.name;
        EXPECT_EQ(m.uvs[0][0].x, c.uvFirst.x) << c.name;
        EXPECT_EQ(m.uvs[0][0].y, c.uvFirst.y) << c.name;
        EXPECT_EQ(m.triangles, (std::vector<int>{0, 1, 2, 2, 3, 0})) << c.name;
    }
}

TEST_F(UIParticleSystemTest, StoredRangesAreClampedByTheEditorHook) {
    auto [ps, g] = Emitter(1);
    // Each component is out of its own limits: 0.7 falls to 0.5, 0.2 rises to 0.5, -1 rises to 0
    // and 3 falls to 1. The first two meet, which leaves a quad of no width.
    g->quadRange = {0.7f, 0.2f, -1, 3};
    g->ApplyEditorChanged();
    EXPECT_EQ(g->quadRange, (Vector4{0.5f, 0.5f, 0, 1}));
    EXPECT_EQ(g->quadRangeScaled, (Vector4{0, 0, -1, 1}));
}

TEST_F(UIParticleSystemTest, SheetFramesAtGivenProgress) {
    struct Case {
        const char* name;
        int tilesX, tilesY;
        engine::ParticleSystemAnimationType animation;
        int cycles;
        MinMaxCurve startFrame;
        float life;  // seconds since the restart (the particle starts 0.001 s in), of 2
        float uMin, uMax, vMin, vMax;
    };
    using A = engine::ParticleSystemAnimationType;
    // At 1.002 s the age is 1.001 of 2 s, a progress of 0.5005, just past the frame boundary. Over
    // 8 tiles that is 4.004, frame 4, the first tile of the lower row; two cycles give 1.001,
    // which wraps to frame 0. A start frame of 0.25 means 0.25 * 8 = 2, the third tile. A single
    // row has 4 tiles, so 2.002 picks its third tile. Rows count from the top, while v grows
    // upward.
    const Case cases[] = {
        {"4x2 half way: frame 4, second row", 4, 2, A::WholeSheet, 1, MinMaxCurve(0.0f), 1.002f, 0, 0.25f, 0, 0.5f},
        {"4x2 at the start: top left", 4, 2, A::WholeSheet, 1, MinMaxCurve(0.0f), 0.001f, 0, 0.25f, 0.5f, 1},
        {"two cycles wrap to frame 0", 4, 2, A::WholeSheet, 2, MinMaxCurve(0.0f), 1.002f, 0, 0.25f, 0.5f, 1},
        {"start frame a quarter in", 4, 2, A::WholeSheet, 1, MinMaxCurve(0.25f), 0.001f, 0.5f, 0.75f, 0.5f, 1},
        {"single row 1", 4, 2, A::SingleRow, 1, MinMaxCurve(0.0f), 1.002f, 0.5f, 0.75f, 0, 0.5f},
    };
    for (const Case& c : cases) {
        auto [ps, g] = Emitter(1, 0.0f, [&](ParticleSystem& p) {
            auto& s = p.textureSheetAnimation;
            s.enabled = true;
            s.numTilesX = c.tilesX;
            s.numTilesY = c.tilesY;
            s.animation = c.animation;
            // With the random row off, rowIndex decides the row. The whole sheet cases carry it
            // too and must ignore it.
            s.useRandomRow = false;
            s.rowIndex = 1;
            s.cycleCount = c.cycles;
            s.startFrame = c.startFrame;
        });
        const testing::MeshCopy m = After(ps, g, c.life);
        ASSERT_EQ(m.vertexCount(), 4) << c.name;
        // Corners 0 and 2 lie diagonally opposite, so together they give the whole tile.
        EXPECT_NEAR(m.uvs[0][0].x, c.uMin, 1e-6f) << c.name;
        EXPECT_NEAR(m.uvs[0][2].x, c.uMax, 1e-6f) << c.name;
        EXPECT_NEAR(m.uvs[0][0].y, c.vMin, 1e-6f) << c.name;
        EXPECT_NEAR(m.uvs[0][2].y, c.vMax, 1e-6f) << c.name;
    }
}

TEST_F(UIParticleSystemTest, AgeSortingOrdersTheQuads) {
    // Three particles a third of a second apart, rising 10 units a second: height tells age.
    auto [ps, g] = Emitter(0, 10.0f, [](ParticleSystem& p) { p.emission.bursts = {ParticleBurst{0.0f, 1, 3, 0.3f}}; });
    // Bursts at 0, 0.3 and 0.6 s leave ages near 1, 0.7 and 0.4 s, so heights near 10, 7 and 4.
    // The system is not stepped again, so the three sort modes see the same particles.
    ps->Simulate(1.0f, true, true, true);
    ASSERT_EQ(ps->particleCount(), 3);
    const struct {
        ParticleSortType sort;
        bool rising;  // first quad lowest (youngest first)
    } cases[] = {{ParticleSortType::Asc, true}, {ParticleSortType::Desc, false}, {ParticleSortType::None, false}};
    for (const auto& c : cases) {
        g->SortType = c.sort;
        g->SetVerticesDirty();
        const testing::MeshCopy m = testing::Copy(Drawn(g));
        ASSERT_EQ(m.vertexCount(), 12);
        // Four vertices per quad, so 0, 4 and 8 are the first corners of the three quads in
        // drawing order.
        const float y0 = m.vertices[0].y, y1 = m.vertices[4].y, y2 = m.vertices[8].y;
        if (c.rising) EXPECT_TRUE(y0 < y1 && y1 < y2) << static_cast<int>(c.sort);
        else EXPECT_TRUE(y0 > y1 && y1 > y2) << static_cast<int>(c.sort) << " (emission order is oldest first)";
    }
}

// The stages build on each other. Four particles appear both before and after the restart, so the
// empty frame in between and the time of 0 are what prove it.
TEST_F(UIParticleSystemTest, PauseFreezesAndRunRestarts) {
    auto [ps, g] = Emitter(4);
    engine.Frames(3);
    EXPECT_EQ(ps->particleCount(), 0) << "paused: no step";
    g->Run(false);
    engine.Frames(3);
    EXPECT_EQ(ps->particleCount(), 4) << "the burst at time 0";
    const float t = ps->time();
    EXPECT_GT(t, 0.0f);
    g->Run();
    engine.Frames(1);
    EXPECT_EQ(ps->particleCount(), 0) << "restarted: cleared and rewound by a step of 0 s";
    EXPECT_EQ(ps->time(), 0.0f);
    engine.Frames(1);
    EXPECT_EQ(ps->particleCount(), 4);
}

// The same stored x of -25 is read in two ways. Mapped through the anchor it is -25 + 30 = 5 in
// the world, and 0 relative to the graphic at 5; taken as a world position it is -25 - 5 = -30.
TEST_F(UIParticleSystemTest, SimulationSpaces) {
    auto anchorGo = engine::GameObject::Create("Anchor");
    anchorGo->transform()->localPosition = {30, 0, 0};
    for (bool managed : {false, true}) {
        auto setup = [&](ParticleSystem& p) {
            p.main.simulationSpace = engine::ParticleSystemSimulationSpace::Custom;
            p.customSimulationSpace = anchorGo->transform();
        };
        std::pair<ParticleSystem*, UIParticleSystem*> e;
        if (managed) e = Emitter<UIParticleSystemManaged>(1, 0.0f, setup);
        else e = Emitter(1, 0.0f, setup);
        auto [ps, g] = e;
        // Moved after setup but before After, whose restart emits the particle from the new place.
        g->transform()->localPosition = {5, 0, 0};
        const testing::MeshCopy m = After(ps, g, 0.1f);
        ASSERT_EQ(m.vertexCount(), 4);
        // Emitted at the graphic (world x 5): stored 5 - 30 = -25 in the custom space.
        const float centre = (m.vertices[0].x + m.vertices[2].x) / 2;
        if (managed) EXPECT_NEAR(centre, -30.0f, 1e-4f) << "managed: the stored position is read as a world one";
        else EXPECT_NEAR(centre, 0.0f, 1e-4f) << "mapped back through the custom space";
    }
}

// Emitter initializes once, the test once more, and the mesh is built twice, yet one matching
// warning is allowed. Every case makes a new graphic, so what an earlier one has logged does not
// count.
TEST_F(UIParticleSystemTest, UndrawableSettingsDrawNothingAndLogOnce) {
    struct Case {
        const char* name;
        std::function<void(ParticleSystem&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"sheet without tiles", [](ParticleSystem& p) { p.textureSheetAnimation.enabled = true, p.textureSheetAnimation.numTilesX = 0; },
         "no tiles"},
        {"custom space without transform",
         [](ParticleSystem& p) { p.main.simulationSpace = engine::ParticleSystemSimulationSpace::Custom; }, "custom simulation space"},
    };
    for (const Case& c : cases) {
        // Cleared before Emitter, because the warning may already come from the Initialize inside
        // it.
        warnings.clear();
        auto [ps, g] = Emitter(2, 0.0f, c.spoil);
        g->Initialize(true);
        g->SetVerticesDirty();
        EXPECT_EQ(Drawn(g).vertices.size(), 0u) << c.name;
        g->SetVerticesDirty();
        Drawn(g);
        size_t hits = 0;
        for (const auto& w : warnings) hits += w.find(c.message) != std::string::npos;
        EXPECT_EQ(hits, 1u) << c.name;
    }
    auto [ps, g] = Emitter(2);
    g->MaxParticleCount = -3;
    warnings.clear();
    // A negative budget is no failure of Initialize, which still finds its system; it shows only
    // in the empty mesh and a warning.
    EXPECT_TRUE(g->Initialize(true));
    EXPECT_EQ(After(ps, g, 0.5f).vertexCount(), 0) << "a negative budget draws nothing";
    EXPECT_FALSE(warnings.empty());
}

}  // namespace
}  // namespace Corvina
