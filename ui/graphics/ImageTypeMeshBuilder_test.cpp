#include "platform/canvas/ImageTypeMeshBuilder.h"

#include <cmath>

#include "platform/core/Debug.h"
#include "ui/graphics/GraphicTestSupport.h"
#include "ui/graphics/ImageShaderAnim.h"
#include "ui/graphics/ImageShape.h"

namespace Corvina {
namespace {

using engine::Rect;
using engine::Vector4;
using testing::Bits;
using testing::ExpectQuads;
using testing::QuadRow;

struct MeshBuilderTest : testing::GraphicFixture {
    // Counts engine error lines that start with prefix.
    int errors = 0;
    int hook = engine::Debug::AddHook([this](const std::string& m, const std::string&, engine::LogType t) {
        if (t == engine::LogType::Error && m.rfind("Too many sprite tiles on ", 0) == 0) ++errors;
    });
    ~MeshBuilderTest() override { engine::Debug::RemoveHook(hook); }

    ImageShape* Shape(float w, float h, std::shared_ptr<engine::Sprite> s, ImageType t) {
        auto* g = Make<ImageShape>(w, h);
        g->set_sprite(std::move(s));
        g->set_type(t);
        return g;
    }
};

// A 64 x 64 sprite with 16-texel borders on a 64 x 64 texture: outer 0..1, inner 0.25..0.75.
std::shared_ptr<engine::Sprite> Bordered() { return testing::GraphicFixture::SpriteOf(64, Rect(0, 0, 64, 64), {16, 16, 16, 16}); }

TEST_F(MeshBuilderTest, NineSliceEdgesAndUvsColumnByColumn) {
    auto* g = Shape(128, 96, Bordered(), ImageType::Sliced);
    const std::vector<QuadRow> nine = {
        {0, 0, 16, 16, 0, 0, 0.25f, 0.25f},       {0, 16, 16, 80, 0, 0.25f, 0.25f, 0.75f},
        {0, 80, 16, 96, 0, 0.75f, 0.25f, 1},      {16, 0, 112, 16, 0.25f, 0, 0.75f, 0.25f},
        {16, 16, 112, 80, 0.25f, 0.25f, 0.75f, 0.75f}, {16, 80, 112, 96, 0.25f, 0.75f, 0.75f, 1},
        {112, 0, 128, 16, 0.75f, 0, 1, 0.25f},    {112, 16, 128, 80, 0.75f, 0.25f, 1, 0.75f},
        {112, 80, 128, 96, 0.75f, 0.75f, 1, 1},
    };
    ExpectQuads(Drawn(g), nine);
    g->set_fillCenter(false);
    std::vector<QuadRow> eight = nine;
    eight.erase(eight.begin() + 4);
    ExpectQuads(Drawn(g), eight);
}

TEST_F(MeshBuilderTest, NineSliceShrinksWideBordersAndHonoursTheMultiplier) {
    // Borders 60 + 60 in a 100-wide rectangle become 50 + 50.
    auto wide = SpriteOf(128, Rect(0, 0, 128, 128), {60, 0, 60, 0});
    ExpectQuads(Drawn(Shape(100, 128, wide, ImageType::Sliced)),
                {{0, 0, 50, 0, 0, 0, 0.46875f, 0}, {0, 0, 50, 128, 0, 0, 0.46875f, 1}, {0, 128, 50, 128, 0, 1, 0.46875f, 1},
                 {50, 0, 50, 0, 0.46875f, 0, 0.53125f, 0}, {50, 0, 50, 128, 0.46875f, 0, 0.53125f, 1},
                 {50, 128, 50, 128, 0.46875f, 1, 0.53125f, 1}, {50, 0, 100, 0, 0.53125f, 0, 1, 0},
                 {50, 0, 100, 128, 0.53125f, 0, 1, 1}, {50, 128, 100, 128, 0.53125f, 1, 1, 1}});

    // Multiplier 2 halves the borders of the nine-slice mesh.
    auto* anim = Make<ImageShaderAnim>(128, 96);
    anim->set_sprite(Bordered());
    anim->set_type(ImageType::Sliced);
    anim->set_pixelsPerUnitMultiplier(2);
    const engine::Mesh& m = Drawn(anim);
    ASSERT_EQ(m.vertices.size(), 36u);
    EXPECT_EQ(m.vertices[2], engine::Vector3(8, 8, 0));
    EXPECT_EQ(m.vertices[34], engine::Vector3(128, 96, 0));
    EXPECT_EQ(m.vertices[32], engine::Vector3(120, 88, 0));
}

TEST_F(MeshBuilderTest, TiledClipsTheLastTileAndItsTextureCoordinate) {
    // 64-texel tiles (packed, so no texture repeat) over 160 x 96: the third column is
    // half a tile, the second row half a tile.
    auto s = SpriteOf(64, Rect(0, 0, 64, 64), {}, true);
    ExpectQuads(Drawn(Shape(160, 96, s, ImageType::Tiled)),
                {{0, 0, 64, 64, 0, 0, 1, 1},
                 {64, 0, 128, 64, 0, 0, 1, 1},
                 {128, 0, 160, 64, 0, 0, 0.5f, 1},
                 {0, 64, 64, 96, 0, 0, 1, 0.5f},
                 {64, 64, 128, 96, 0, 0, 1, 0.5f},
                 {128, 64, 160, 96, 0, 0, 0.5f, 0.5f}});
    EXPECT_EQ(errors, 0);
}

TEST_F(MeshBuilderTest, TiledWithRepeatWrapIsOneQuadOverThreeTileWidths) {
    auto s = SpriteOf(64, Rect(0, 0, 64, 64));
    ExpectQuads(Drawn(Shape(192, 64, s, ImageType::Tiled)), {{0, 0, 192, 64, 0, 0, 3, 1}});
}

TEST_F(MeshBuilderTest, TooManyTilesGrowTheTilesUnderTheCap) {
    // 5-unit tiles over 1000 x 1000: 200 x 200 tiles would need 160000 vertices.
    auto* g = Shape(1000, 1000, SpriteOf(8, Rect(0, 0, 5, 5), {}, true), ImageType::Tiled);
    const engine::Mesh& m = Drawn(g);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(m.vertices.size(), 127u * 127u * 4u);
    EXPECT_FLOAT_EQ(m.vertices[2].x, 1000.0f / 127.0f);

    // Border only, 5000 x 5000 border tiles: counts become 4061 each.
    auto* b = Shape(5002, 5002, SpriteOf(4, Rect(0, 0, 3, 3), {1, 1, 1, 1}), ImageType::Tiled);
    b->set_fillCenter(false);
    const engine::Mesh& bm = Drawn(b);
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(bm.vertices.size(), (2u * 4061u + 2u * 4061u + 4u) * 4u);
}

TEST_F(MeshBuilderTest, HorizontalAndVerticalFillFromEachOrigin) {
    // Outer UV (0.25, 0, 0.75, 1): a 32-texel-wide sprite in a 64 x 64 texture.
    auto s = SpriteOf(64, Rect(16, 0, 32, 64));
    struct Case {
        FillMethod method;
        int origin;
        QuadRow row;
    };
    const Case cases[] = {
        {FillMethod::Horizontal, 0, {0, 0, 32, 64, 0.25f, 0, 0.375f, 1}},
        {FillMethod::Horizontal, 1, {96, 0, 128, 64, 0.625f, 0, 0.75f, 1}},
        {FillMethod::Vertical, 0, {0, 0, 128, 16, 0.25f, 0, 0.75f, 0.25f}},
        {FillMethod::Vertical, 1, {0, 48, 128, 64, 0.25f, 0.75f, 0.75f, 1}},
    };
    auto* g = Shape(128, 64, s, ImageType::Filled);
    g->set_fillAmount(0.25f);
    for (const Case& c : cases) {
        g->set_fillMethod(c.method);
        g->set_fillOrigin(c.origin);
        SCOPED_TRACE(c.origin);
        ExpectQuads(Drawn(g), {c.row});
    }
    g->set_fillAmount(0.0005f);
    EXPECT_EQ(Drawn(g).vertices.size(), 0u) << "below 0.001 nothing is drawn";
}

TEST_F(MeshBuilderTest, RadialFillsAtHalvesAndEighths) {
    auto s = SpriteOf(64, Rect(0, 0, 64, 64));
    auto* g = Shape(128, 64, s, ImageType::Filled);
    const float eps = 1e-4f;
    // Radial360, half, clockwise: origin 0 keeps the left half (bottom-left then top-left quarter).
    g->set_fillMethod(FillMethod::Radial360);
    g->set_fillAmount(0.5f);
    ExpectQuads(Drawn(g), {{0, 0, 64, 32, 0, 0, 0.5f, 0.5f}, {0, 32, 64, 64, 0, 0.5f, 0.5f, 1}}, eps);
    g->set_fillOrigin(1);  // from the right: the bottom half
    ExpectQuads(Drawn(g), {{0, 0, 64, 32, 0, 0, 0.5f, 0.5f}, {64, 0, 128, 32, 0.5f, 0, 1, 0.5f}}, eps);

    // Radial180, half, origin 0: the left half of the width.
    g->set_fillMethod(FillMethod::Radial180);
    ExpectQuads(Drawn(g), {{0, 0, 64, 64, 0, 0, 0.5f, 1}}, eps);

    // Radial90 at a half cuts along the diagonal through the origin corner: the
    // quad collapses to the triangle under it.
    g->set_fillMethod(FillMethod::Radial90);
    const engine::Mesh& m = Drawn(g);
    ASSERT_EQ(m.vertices.size(), 4u);
    const engine::Vector3 want[4] = {{0, 0, 0}, {0, 64, 0}, {128, 64, 0}, {128, 64, 0}};
    // Clockwise about the lower left: the upper-left triangle stays.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(m.vertices[i].x, want[i].x, eps) << i;
        EXPECT_NEAR(m.vertices[i].y, want[i].y, eps) << i;
    }

    // Radial360 at an eighth from the bottom: the triangle from the centre to the bottom-left corner.
    g->set_fillMethod(FillMethod::Radial360);
    g->set_fillOrigin(0);
    g->set_fillAmount(0.125f);
    const engine::Mesh& e = Drawn(g);
    ASSERT_EQ(e.vertices.size(), 4u);
    const engine::Vector3 tri[4] = {{0, 0, 0}, {0, 0, 0}, {64, 32, 0}, {64, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(e.vertices[i].x, tri[i].x, eps) << i;
        EXPECT_NEAR(e.vertices[i].y, tri[i].y, eps) << i;
    }
    g->set_fillAmount(1);
    ExpectQuads(Drawn(g), {{0, 0, 128, 64, 0, 0, 1, 1}});
}

// Twice the signed area of the mesh's triangles.
double Area(const engine::Mesh& m) {
    double a = 0;
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        const auto& p = m.vertices[m.triangles[t]];
        const auto& q = m.vertices[m.triangles[t + 1]];
        const auto& r = m.vertices[m.triangles[t + 2]];
        a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5;
    }
    return a;
}

TEST_F(MeshBuilderTest, InvariantsOverATableOfCases) {
    auto sub = SpriteOf(64, Rect(16, 8, 32, 48));  // outer UV (0.25, 0.125, 0.75, 0.875)
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        bool clockwise;
    };
    std::vector<Case> cases;
    for (FillMethod m : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial90, FillMethod::Radial180,
                         FillMethod::Radial360})
        for (int o = 0; o < 4; ++o)
            for (float a : {0.125f, 0.25f, 0.5f, 0.625f, 0.875f, 1.0f})
                for (bool cw : {true, false}) cases.push_back({m, o, a, cw});
    auto* g = Shape(128, 64, sub, ImageType::Filled);
    for (const Case& c : cases) {
        g->set_fillMethod(c.method);
        g->set_fillOrigin(c.origin);
        g->set_fillAmount(c.amount);
        g->set_fillClockwise(c.clockwise);
        const engine::Mesh& m = Drawn(g);
        SCOPED_TRACE(::testing::Message() << int(c.method) << "/" << c.origin << "/" << c.amount << "/" << c.clockwise);
        for (int idx : m.triangles) ASSERT_TRUE(idx >= 0 && idx < m.vertexCount());
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            // Filled: the texture coordinate is the affine image of the position.
            EXPECT_NEAR(m.uvs[0][i].x, 0.25f + m.vertices[i].x / 128 * 0.5f, 1e-5);
            EXPECT_NEAR(m.uvs[0][i].y, 0.125f + m.vertices[i].y / 64 * 0.75f, 1e-5);
        }
        // Radial 360 sweeps exact eighths of the rectangle at multiples of 1/8.
        if (c.method == FillMethod::Radial360 || c.method == FillMethod::Horizontal || c.method == FillMethod::Vertical)
            EXPECT_NEAR(Area(m), c.amount * 128 * 64, 0.05);
    }

    // Tiled: quad areas sum to the rectangle, with or without borders, clipped or not.
    struct TileCase {
        float w, h;
        engine::Vector4 border;
    };
    for (const TileCase& t : {TileCase{160, 96, {}}, TileCase{96, 96, {16, 16, 16, 16}}, TileCase{150, 70, {16, 8, 4, 12}},
                              TileCase{20, 20, {16, 16, 16, 16}}}) {
        auto* tg = Shape(t.w, t.h, SpriteOf(64, Rect(0, 0, 64, 64), t.border, true), ImageType::Tiled);
        const engine::Mesh& m = Drawn(tg);
        for (int idx : m.triangles) ASSERT_TRUE(idx >= 0 && idx < m.vertexCount());
        EXPECT_NEAR(Area(m), t.w * t.h, 1e-2) << t.w << " x " << t.h;
    }
}

TEST_F(MeshBuilderTest, SpriteMeshFollowsTheSpritesOwnVertices) {
    engine::Sprite::Desc d;
    d.texture = std::make_shared<engine::Texture2D>(64, 64);
    d.rect = Rect(0, 0, 64, 32);
    d.pivot = {0, 0};
    d.meshVertices = {{0, 0}, {32, 32}, {64, 0}};
    d.meshTriangles = {0, 1, 2};
    auto* g = Shape(128, 64, engine::Sprite::Create(d), ImageType::Simple);
    g->set_useSpriteMesh(true);
    const engine::Mesh& m = Drawn(g);
    ASSERT_EQ(m.vertices.size(), 3u);
    EXPECT_EQ(m.vertices[1], engine::Vector3(64, 64, 0));
    EXPECT_EQ(m.vertices[2], engine::Vector3(128, 0, 0));
    EXPECT_EQ(m.uvs[0][1], Vector4(0.5f, 0.5f, 0, 0));
    EXPECT_EQ(m.triangles, (std::vector<int>{0, 1, 2}));
}

TEST_F(MeshBuilderTest, ZeroSizesDrawNothingAndNeverNaN) {
    auto finite = [](const engine::Mesh& m) {
        for (auto& v : m.vertices)
            if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
        for (auto& u : m.uvs[0])
            if (!std::isfinite(u.x) || !std::isfinite(u.y)) return false;
        return true;
    };
    // A sprite rect that rounds to no texels: the drawing rectangle divides by nothing.
    auto thin = SpriteOf(8, Rect(0, 0, 0.4f, 8), {});
    for (ImageType t : {ImageType::Filled}) {
        auto* g = Shape(64, 64, thin, t);
        EXPECT_EQ(Drawn(g).vertexCount(), 0);
    }
    // Zero reference pixels per unit: nine-slice and tiling have no usable divisor.
    canvas->referencePixelsPerUnit = 0;
    for (ImageType t : {ImageType::Sliced, ImageType::Tiled}) {
        auto* g = Shape(64, 64, Bordered(), t);
        const engine::Mesh& m = Drawn(g);
        EXPECT_EQ(m.vertexCount(), 0);
        EXPECT_EQ(g->preferredWidth(), 0);
    }
    canvas->referencePixelsPerUnit = 100;
    // A sprite mesh whose vertices all sit on one point has no bounds.
    engine::Sprite::Desc d;
    d.texture = std::make_shared<engine::Texture2D>(8, 8);
    d.rect = Rect(0, 0, 8, 8);
    d.meshVertices = {{4, 4}, {4, 4}, {4, 4}};
    d.meshTriangles = {0, 1, 2};
    auto* sm = Shape(64, 64, engine::Sprite::Create(d), ImageType::Simple);
    sm->set_useSpriteMesh(true);
    EXPECT_EQ(Drawn(sm).vertexCount(), 0);
    // A zero drawing rectangle stays finite in every type.
    for (ImageType t : {ImageType::Simple, ImageType::Sliced, ImageType::Tiled, ImageType::Filled}) {
        auto* g = Shape(0, 0, Bordered(), t);
        g->set_fillMethod(FillMethod::Radial360);
        g->set_fillAmount(0.3f);
        EXPECT_TRUE(finite(Drawn(g))) << int(t);
    }
}

}  // namespace
}  // namespace Corvina
