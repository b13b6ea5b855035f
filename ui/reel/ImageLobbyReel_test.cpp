/*
 * Builds reels over a 1000 x 100 rect and checks the mesh, the renderer textures and the log lines
 * they produce. The fixture makes a reel with plain, known settings; a test changes a few fields,
 * has the graphic drawn and compares vertices, colour bytes or UV0 with numbers worked out by
 * hand. UV0 components hold two half-precision floats each, so they are unpacked before
 * comparison. A log hook gathers everything above plain log level, which lets the tests on bad
 * settings count the reports. Fields are written directly, so a reel that was already drawn has to
 * be marked dirty before it is drawn again.
 */
#include "ui/reel/ImageLobbyReel.h"

#include <cmath>

#include "platform/core/Debug.h"
#include "platform/math/Float16.h"
#include "ui/graphics/GraphicTestSupport.h"

namespace Corvina {
namespace {

using engine::Vector2Int;
using testing::Bits;

// The two halves of a packed UV0 component: high, low.
std::pair<float, float> Halves(float packed) {
    // The packed float is only a container for 32 bits: the upper 16 become the first half, and
    // the cast to uint16_t drops them to leave the second.
    const uint32_t b = Bits(packed);
    return {engine::float16::ToFloat(static_cast<uint16_t>(b >> 16)), engine::float16::ToFloat(static_cast<uint16_t>(b))};
}

struct ReelTest : testing::GraphicFixture {
    std::vector<std::string> logged;
    // Declared after logged, so the vector exists before the hook can write to it. The destructor
    // removes the hook before the members go, since the lambda holds this.
    int hook = engine::Debug::AddHook([this](const std::string& m, const std::string&, engine::LogType t) {
        if (t != engine::LogType::Log) logged.push_back(m);
    });
    ~ReelTest() override { engine::Debug::RemoveHook(hook); }

    std::shared_ptr<engine::Texture2D> strip = std::make_shared<engine::Texture2D>(64, 256);

    // A reel over a 1000 x 100 rect (pivot lower left) with n columns of cycles each.
    ImageLobbyReel* Reel(int n, int cycles = 0, int animHeight = 4) {
        // With these settings the slice pitch is 100 + 20 = 120 texels and a slice is twice as
        // high as wide; the expected step counts and slice heights below rest on both.
        auto* g = Make<ImageLobbyReel>(1000, 100);
        g->m_MainTex = strip;
        g->m_AnimTex = std::make_shared<engine::Texture2D>(8, animHeight);
        g->m_Num = n;
        g->m_NumCycs = cycles;
        g->m_SliceSize = Vector2Int(50, 100);
        g->m_InternalPixelBetweenSlice = 20;
        for (int i = 0; i < std::max(n, 0); ++i) {
            // Every column and every cycle gets an object of its own, so a test can change one
            // without touching its neighbours.
            auto a = std::make_shared<ImageLobbyReel::Animations>();
            for (int c = 0; c < cycles; ++c) a->ReelAnimations.push_back(std::make_shared<ImageLobbyReel::ReelAnimation>());
            g->m_Animations.push_back(a);
        }
        return g;
    }
    const engine::Mesh& Redrawn(ImageLobbyReel* g) {
        // Without this a change to a plain field would not by itself ask for a new mesh, and the
        // second draw could show the old one.
        g->SetAllDirty();
        return Drawn(g);
    }
};

TEST_F(ReelTest, ColumnsCoverTheDrawingWidthSymmetrically) {
    struct Case {
        int n;
        std::vector<std::pair<float, float>> columns;  // x0, x1 of each column
    };
    // The columns span 4% to 96% of the width, here 40 to 960, with gaps of 130 between them. Five
    // columns leave (920 - 4 × 130) / 5 = 80 each and eight leave 10 / 8 = 1.25. Nine would need
    // 1040 for the gaps alone, so nothing is drawn.
    const Case cases[] = {
        {1, {{40, 960}}},
        {2, {{40, 435}, {565, 960}}},
        {5, {{40, 120}, {250, 330}, {460, 540}, {670, 750}, {880, 960}}},
        {8, {{40, 41.25f}, {171.25f, 172.5f}, {302.5f, 303.75f}, {433.75f, 435}, {565, 566.25f}, {696.25f, 697.5f},
             {827.5f, 828.75f}, {958.75f, 960}}},
        {9, {}},
    };
    for (const Case& c : cases) {
        const engine::Mesh& m = Drawn(Reel(c.n));
        ASSERT_EQ(m.vertexCount(), static_cast<int>(c.columns.size()) * 4) << c.n << " columns";
        for (size_t i = 0; i < c.columns.size(); ++i) {
            const auto [x0, x1] = c.columns[i];
            // Corner order is lower left, upper left, upper right, lower right; the red bytes in
            // the next test are listed in the same vertex order.
            const float xs[4] = {x0, x0, x1, x1}, ys[4] = {0, 100, 100, 0};
            for (int k = 0; k < 4; ++k) {
                const engine::Vector3 p = m.vertices[i * 4 + k];
                EXPECT_NEAR(p.x, xs[k], 2e-3) << c.n << " columns, column " << i << " vertex " << k;
                EXPECT_EQ(p.y, ys[k]);
            }
            const int v = static_cast<int>(i) * 4;
            // Each column takes four vertices and six indices, so column 1 has v = 4 and its
            // indices start at 4 / 4 * 6 = 6, giving 4, 5, 6, 6, 7, 4.
            EXPECT_EQ(std::vector<int>(m.triangles.begin() + v / 4 * 6, m.triangles.begin() + v / 4 * 6 + 6),
                      (std::vector<int>{v, v + 1, v + 2, v + 2, v + 3, v}));
        }
        EXPECT_TRUE(m.normals.empty() && m.tangents.empty() && m.uvs[1].empty()) << "no other channel is written";
    }
}

TEST_F(ReelTest, ColourBytesCarryDirectionAnimationHeightAndDelay) {
    struct Case {
        bool upward;
        float delay;
        int animHeight;
        uint8_t r[4];
        uint8_t b, a;
    };
    // Red differs per vertex and gains 0x80 when the column does not run upward. Blue matches
    // (height + 1) × 12.75 cut to a whole number: height 4 gives 63.75, so 63, and height 20 gives
    // 267, which wraps to 11. Alpha matches delay × 127.5 in the same way: delay 3 gives 382,
    // which wraps to 126.
    const Case cases[] = {
        {true, 1, 1, {0x38, 0x3E, 0x41, 0x43}, 25, 127},
        {false, 2, 4, {0xB8, 0xBE, 0xC1, 0xC3}, 63, 255},
        {true, 0, 19, {0x38, 0x3E, 0x41, 0x43}, 255, 0},
        {true, 3, 20, {0x38, 0x3E, 0x41, 0x43}, 11, 126},   // both wrap past one byte
        {false, -1, 4, {0xB8, 0xBE, 0xC1, 0xC3}, 63, 0x81},  // -127 keeps its low byte
    };
    for (const Case& c : cases) {
        auto* g = Reel(1, 0, c.animHeight);
        g->m_Animations[0]->m_IsUpward = c.upward;
        g->m_Animations[0]->m_Delay = c.delay;
        const engine::Mesh& m = Drawn(g);
        ASSERT_EQ(m.colors32.size(), 4u);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(m.colors32[k].r, c.r[k]) << "delay " << c.delay << " vertex " << k;
            EXPECT_EQ(m.colors32[k].g, 0);
            EXPECT_EQ(m.colors32[k].b, c.b) << "animation texture height " << c.animHeight;
            EXPECT_EQ(m.colors32[k].a, c.a) << "delay " << c.delay;
        }
    }
}

TEST_F(ReelTest, UvHalvesCarryTheCyclesAndTheirSteps) {
    auto* g = Reel(2, 2);
    g->m_TotalTime = 12;
    // Only the second column is changed, which is why the loop below looks at vertices 4 to 7.
    auto& c0 = *g->m_Animations[1]->ReelAnimations[0];
    c0.StopTime = 0.5f;  // Duration 2 at 600 texels/s over 120-texel slices: 10 steps
    auto& c1 = *g->m_Animations[1]->ReelAnimations[1];
    c1.Duration = 1.5f;
    c1.PixelsPerSecond = 300;  // 3.75 slices: 3 whole steps
    c1.StopTime = 2;
    const engine::Mesh& m = Drawn(g);
    ASSERT_EQ(m.vertexCount(), 8);
    for (int k = 4; k < 8; ++k) {
        const engine::Vector4 uv = m.uvs[0][k];
        // Each cycle is packed as stop time + 1, then duration + 1: the first gives 0.5 + 1 and 2
        // + 1, the second 2 + 1 and 1.5 + 1. These values are exact in half precision, so they are
        // compared without a tolerance.
        EXPECT_EQ(Halves(uv.x), std::make_pair(1.5f, 3.0f));
        EXPECT_EQ(Halves(uv.y), std::make_pair(3.0f, 2.5f));
        // Whole steps plus a half: 2 × 600 / 120 = 10 becomes 10.5, and 1.5 × 300 / 120 = 3.75 is
        // cut to 3 and becomes 3.5.
        EXPECT_EQ(Halves(uv.w), std::make_pair(10.5f, 3.5f));
        // a = 0.395, one slice drawn at column width: 0.395 × 2 × 1000 ÷ 100 = 7.9 of the rect's height.
        EXPECT_NEAR(Halves(uv.z).first, 7.9f, 4e-3);
        EXPECT_EQ(Halves(uv.z).second, 12.0f);
        // Compared as bits because two packed halves may form a NaN pattern, which would not equal
        // itself as a float.
        EXPECT_EQ(Bits(uv.x), Bits(m.uvs[0][4].x)) << "every vertex of a column carries the same UV0";
    }

    // Without cycles: pair(1, 1) for both and half steps only.
    const engine::Mesh& none = Drawn(Reel(1, 0));
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Halves(none.uvs[0][k].x), std::make_pair(1.0f, 1.0f));
        EXPECT_EQ(Halves(none.uvs[0][k].y), std::make_pair(1.0f, 1.0f));
        EXPECT_EQ(Halves(none.uvs[0][k].w), std::make_pair(0.5f, 0.5f));
    }
    // One cycle configured: the second stays unset.
    auto* one = Reel(1, 1);
    EXPECT_EQ(Halves(Drawn(one).uvs[0][0].y), std::make_pair(1.0f, 1.0f));
    EXPECT_EQ(Halves(Drawn(one).uvs[0][0].w), std::make_pair(10.5f, 0.5f));
}

TEST_F(ReelTest, ColumnsFollowTheFittedRectWhileTheSliceHeightUsesTheWholeRect) {
    auto* g = Reel(1);
    g->m_MainTex = std::make_shared<engine::Texture2D>(100, 100);  // square: fitted to 100 x 100
    g->m_PreserveAspect = true;
    const engine::Mesh& m = Drawn(g);
    ASSERT_EQ(m.vertexCount(), 4);
    // The columns use the fitted width of 100, so 4% and 96% land at 4 and 96.
    EXPECT_NEAR(m.vertices[0].x, 4.0f, 1e-4);
    EXPECT_NEAR(m.vertices[2].x, 96.0f, 1e-4);
    // The slice height still takes 1000 / 100 from the whole rect: 0.92 × 2 × 10 = 18.4.
    // Half-precision values near 18 are 1/64 apart, hence the wider tolerance.
    EXPECT_NEAR(Halves(m.uvs[0][0].z).first, 0.92f * 2 * 1000 / 100, 1e-2);
}

TEST_F(ReelTest, SettingsOutsideTheLayoutDrawNothingAndAreLoggedOnce) {
    struct Case {
        const char* what;
        std::function<void(ImageLobbyReel*)> spoil;
        const char* logged;  // part of the line; empty: nothing logged
    };
    // Each entry spoils one setting of a valid reel with two columns and two cycles. A slice
    // height of -20 cancels the 20 texels between slices, so the pitch becomes exactly 0.
    const Case cases[] = {
        {"third cycle", [](ImageLobbyReel* g) { g->m_NumCycs = 3; }, "at most 2 spin cycles"},
        {"too few entries", [](ImageLobbyReel* g) { g->m_Animations.pop_back(); }, "1 entries for 2 columns"},
        {"too few cycles", [](ImageLobbyReel* g) { g->m_Animations[1]->ReelAnimations.pop_back(); }, "m_NumCycs asks for 2"},
        {"slice without width", [](ImageLobbyReel* g) { g->m_SliceSize.x = 0; }, "no width"},
        {"slice pitch 0", [](ImageLobbyReel* g) { g->m_SliceSize.y = -20; }, "is not positive"},
        {"rect without height", [](ImageLobbyReel* g) { g->rectTransform()->set_sizeDelta({1000, 0}); }, "no height"},
        {"more columns than fit", [](ImageLobbyReel* g) { g->m_Num = 9; }, "leave no width"},
        {"no columns", [](ImageLobbyReel* g) { g->m_Num = 0; }, "no columns to draw"},
        {"negative columns", [](ImageLobbyReel* g) { g->m_Num = -1; }, "m_Num is -1"},
        {"no animation texture", [](ImageLobbyReel* g) { g->m_AnimTex = nullptr; }, ""},
        {"no strip texture", [](ImageLobbyReel* g) { g->m_MainTex = nullptr; }, ""},
    };
    for (const Case& c : cases) {
        auto* g = Reel(2, 2);
        // Drawing the valid reel first shows that the empty mesh afterwards comes from the spoiled
        // setting and not from the setup.
        ASSERT_EQ(Drawn(g).vertexCount(), 8);
        logged.clear();
        c.spoil(g);
        EXPECT_EQ(Redrawn(g).vertexCount(), 0) << c.what;
        EXPECT_EQ(Redrawn(g).vertexCount(), 0) << c.what;
        if (*c.logged) {
            ASSERT_EQ(logged.size(), 1u) << c.what << ": logged once over two rebuilds";
            EXPECT_NE(logged[0].find(c.logged), std::string::npos) << logged[0];
        } else {
            EXPECT_TRUE(logged.empty()) << c.what << ": " << (logged.empty() ? "" : logged[0]);
        }
    }
}

TEST_F(ReelTest, TheAnimationTextureFillsTheAlphaSlotOnlyWithTheStrip) {
    auto* g = Reel(1);
    Drawn(g);
    EXPECT_EQ(g->canvasRenderer()->alphaTexture(), g->m_AnimTex);
    EXPECT_EQ(g->canvasRenderer()->texture(), strip);
    // Changing the field alone does not reach the renderer; the material has to be marked dirty
    // before the next draw hands textures over.
    g->m_AnimTex = nullptr;
    g->SetMaterialDirty();
    Drawn(g);
    EXPECT_NE(g->canvasRenderer()->alphaTexture(), nullptr) << "left as it was without the animation texture";
    g->m_MainTex = nullptr;
    g->SetMaterialDirty();
    Drawn(g);
    EXPECT_EQ(g->canvasRenderer()->alphaTexture(), nullptr) << "cleared without the strip";
}

}  // namespace
}  // namespace Corvina
