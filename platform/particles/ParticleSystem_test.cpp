/*
 * Checks the particle system from outside: each test puts a system on a new object, changes a few
 * modules, advances it with Simulate or with engine frames, and reads the particles back. The
 * fixture empties the scenes, seeds Random with a fixed value and collects logged warnings, so
 * tests start alike and can assert on messages. Simulate's third argument decides between
 * restarting and continuing, so a follow-up step within a test passes false there.
 */
#include "platform/particles/ParticleSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/TestEngine.h"
#include "platform/particles/ParticleSystemRenderer.h"

namespace engine {
namespace {

struct ParticleSystemTest : ::testing::Test {
    TestEngine engine;
    std::vector<std::string> warnings;
    int hook = -1;
    void SetUp() override {
        SceneManager::UnloadAll();
        Random::InitState(7);
        // The hook captures this and writes into warnings, so TearDown has to remove it before the
        // fixture goes away.
        hook = Debug::AddHook([this](const std::string& text, const std::string&, LogType type) {
            if (type == LogType::Warning) warnings.push_back(text);
        });
    }
    void TearDown() override {
        Debug::RemoveHook(hook);
        SceneManager::UnloadAll();
    }
    // Sets only lifetime and emission rate; everything else keeps the module defaults. A rate of 0
    // leaves bursts as the sole source of particles.
    ParticleSystem* Make(int rate, float lifetime) {
        auto* go = GameObject::Create("Sparks");
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main.startLifetime = MinMaxCurve(lifetime);
        ps->emission.rateOverTime = MinMaxCurve(static_cast<float>(rate));
        return ps;
    }
};

TEST_F(ParticleSystemTest, SteadyEmissionSettlesAtRateTimesLifetime) {
    ParticleSystem* ps = Make(20, 0.5f);
    ASSERT_NE(ps->renderer(), nullptr) << "the renderer comes with the system";
    ps->Simulate(2.0f);
    // 20 particles per second living 0.5 s leave 10 alive. The tolerance of 1 allows for a birth
    // or death that falls on a step edge.
    EXPECT_NEAR(ps->particleCount(), 10, 1);
    ps->Simulate(1.0f, true, false);
    EXPECT_NEAR(ps->particleCount(), 10, 1) << "the count stays where it settled";
    // 64 slots are well above the settled 10, so the buffer does not limit n.
    std::vector<Particle> out(64);
    const int n = ps->GetParticles(out);
    ASSERT_EQ(n, ps->particleCount());
    for (int i = 1; i < n; ++i) EXPECT_LE(out[i].age(), out[i - 1].age()) << "oldest first";
}

TEST_F(ParticleSystemTest, BurstsAndTheBudget) {
    ParticleSystem* ps = Make(0, 10.0f);
    // Two cycles of 30, 0.5 s apart, starting at 0. The first call ends at 0.1 s with 30 alive;
    // the second ends at 0.6 s, past the second cycle, where 60 would exceed the budget of 45. The
    // 10 s lifetime rules out deaths in between.
    ps->emission.bursts = {ParticleBurst{0.0f, 30, 2, 0.5f}};
    ps->main.maxParticles = 45;
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 30);
    ps->Simulate(0.5f, true, false);
    EXPECT_EQ(ps->particleCount(), 45) << "the second cycle is capped by the budget";
}

TEST_F(ParticleSystemTest, TheLoopStepsOnlySeenPlayingSystems) {
    ParticleSystem* seen = Make(60, 5.0f);
    ParticleSystem* hidden = Make(60, 5.0f);
    hidden->renderer()->set_enabled(false);
    ParticleSystem::AttachToPlayerLoop();
    engine.Frames(30);
    EXPECT_GT(seen->particleCount(), 20);
    EXPECT_EQ(hidden->particleCount(), 0);
    seen->Stop();
    const int before = seen->particleCount();
    engine.Frames(10);
    EXPECT_EQ(seen->particleCount(), before) << "no emission after Stop, none died yet";
    EXPECT_TRUE(seen->isPlaying()) << "still alive particles";
    // Clear removes the remaining particles, but the state is checked only after one more frame,
    // when the loop has stepped the stopped system again.
    seen->Clear();
    engine.Frames(1);
    EXPECT_FALSE(seen->isPlaying());
    EXPECT_TRUE(seen->isStopped());
}

// Each case spoils one setting on a new system. At 50 particles per second a working system would
// emit, so a count of 0 shows the skip, and the second, continuing Simulate shows that the warning
// is not repeated.
TEST_F(ParticleSystemTest, FaultySettingsSkipAndLogOnce) {
    struct Case {
        const char* name;
        void (*spoil)(ParticleSystem&);
        const char* message;
    };
    const Case cases[] = {
        {"negative budget", [](ParticleSystem& p) { p.main.maxParticles = -5; }, "maxParticles is negative"},
        {"zero lifetime", [](ParticleSystem& p) { p.main.startLifetime = MinMaxCurve(0.0f); }, "start lifetime"},
        {"custom space without transform",
         [](ParticleSystem& p) { p.main.simulationSpace = ParticleSystemSimulationSpace::Custom; }, "custom simulation space"},
    };
    for (const Case& c : cases) {
        warnings.clear();
        ParticleSystem* ps = Make(50, 1.0f);
        c.spoil(*ps);
        ps->Simulate(1.0f);
        ps->Simulate(1.0f, true, false);
        EXPECT_EQ(ps->particleCount(), 0) << c.name;
        ASSERT_EQ(warnings.size(), 1u) << c.name;
        EXPECT_NE(warnings[0].find(c.message), std::string::npos) << c.name << ": " << warnings[0];
    }
}

TEST_F(ParticleSystemTest, SpacesPlaceNewParticles) {
    ParticleSystem* ps = Make(0, 5.0f);
    // With the shape off, zero speed and default zero gravity, a particle stays exactly where it
    // was emitted, so its position shows the space alone. For Custom that is the system's place
    // relative to the anchor: (10 - 4, 20 - 0, 0) = (6, 20, 0).
    ps->shape.enabled = false;
    ps->main.startSpeed = MinMaxCurve(0.0f);
    ps->emission.bursts = {ParticleBurst{0.0f, 1, 1, 0.0f}};
    ps->transform()->localPosition = Vector3{10, 20, 0};
    auto* anchor = GameObject::Create("Anchor");
    anchor->transform()->localPosition = Vector3{4, 0, 0};
    ps->customSimulationSpace = anchor->transform();
    const struct {
        ParticleSystemSimulationSpace space;
        Vector3 expected;
    } cases[] = {{ParticleSystemSimulationSpace::Local, {0, 0, 0}},
                 {ParticleSystemSimulationSpace::World, {10, 20, 0}},
                 {ParticleSystemSimulationSpace::Custom, {6, 20, 0}}};
    for (const auto& c : cases) {
        ps->main.simulationSpace = c.space;
        ps->Simulate(0.01f);
        Particle p;
        ASSERT_EQ(ps->GetParticles({&p, 1}), 1);
        EXPECT_EQ(p.position, c.expected) << static_cast<int>(c.space);
    }
}

TEST_F(ParticleSystemTest, ColourAndSizeOverLifetime) {
    ParticleSystem* ps = Make(0, 2.0f);
    ps->main.startSize = MinMaxCurve(4.0f);
    ps->main.startColor = MinMaxGradient(Color{1, 1, 1, 1});
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.size = MinMaxCurve(1.0f, AnimationCurve::Linear(0, 1, 1, 0));
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color = MinMaxGradient(Color{1, 0, 0, 0.5f});
    ps->emission.bursts = {ParticleBurst{0.0f, 1, 1, 0.0f}};
    // The short first call emits the particle and the second ages it by 1 s out of 2 s, half its
    // life. Size is then 4 × 0.5 = 2, and alpha 0.5 × 255 = 127.5 rounds to 128. The expected 1.0
    // s remaining means the emitting step takes nothing off the lifetime.
    ps->Simulate(0.02f, true, true, false);
    ps->Simulate(1.0f, true, false, false);
    Particle p;
    ASSERT_EQ(ps->GetParticles({&p, 1}), 1);
    EXPECT_FLOAT_EQ(p.remainingLifetime, 1.0f);
    EXPECT_FLOAT_EQ(p.GetCurrentSize(*ps), 2.0f);
    EXPECT_EQ(p.GetCurrentColor(*ps), (Color32{255, 0, 0, 128}));
}

}  // namespace
}  // namespace engine
