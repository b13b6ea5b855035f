/*
 * Checks the meshes that images hand to their canvas renderer against quads worked out by hand. A
 * table of cases gives size, sprite, type, settings and expected quads; one loop builds each image
 * on the shared canvas, forces a canvas update and compares indices, positions, texture
 * coordinates and colours. A second test covers the setters alone, and needs no update because it
 * reads only properties.
 */
#include "platform/canvas/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasRenderer.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/render/Texture2D.h"

namespace engine::ui {
namespace {

// One quad in vertex order bottom-left, top-left, top-right, bottom-right: positions and texture coordinates.
struct Quad {
    Vector2 pos[4];
    Vector2 uv[4];
};
// An axis-aligned quad from (x0, y0) to (x1, y1) with texture corners (u0, v0) to (u1, v1).
Quad Box(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
    return {{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}, {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}}};
}

// The texture is square and rect is in its texels, so texture coordinates are rect over texSize: a
// 32-texel sprite in a 64-texel texture ends at 0.5.
std::shared_ptr<Sprite> SpriteOf(int texSize, Rect rect, Vector4 border = {}, bool packed = false) {
    Sprite::Desc d;
    d.texture = std::make_shared<Texture2D>(texSize, texSize);
    d.rect = rect;
    d.border = border;
    d.packed = packed;
    return Sprite::Create(std::move(d));
}

struct ImageCase {
    std::string name;
    Vector2 size;                       // the image's rectangle, pivot at the lower left
    std::shared_ptr<Sprite> sprite;
    Image::Type type;
    // Runs after the sprite and type are set; null keeps the image's defaults.
    std::function<void(Image&)> setup;  // fill and slice settings
    // In drawing order, since the test compares quad k with vertices 4k to 4k + 3; empty means
    // nothing may be drawn.
    std::vector<Quad> quads;
};

struct ImageMeshTest : ::testing::Test {
    TestEngine engine;
    // Declared after engine, so the engine is constructed before this object is created.
    Canvas* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();

    Image* Make(const ImageCase& c) {
        GameObject* go = CreateUIObject(c.name, canvas->gameObject());
        RectTransform* rt = RectTransform::Ensure(go);
        // Both anchors default to the same point, so the parent's size drops out and sizeDelta is
        // the whole size. With the pivot at zero the rectangle starts at the local origin, and
        // expected positions run from 0 to size.
        rt->set_sizeDelta(c.size);
        rt->set_pivot({0, 0});
        auto* img = go->AddComponent<Image>();
        img->set_sprite(c.sprite);
        img->set_type(c.type);
        if (c.setup) c.setup(*img);
        return img;
    }
};

// A 64 x 64 sprite with 16-texel borders: outer UV 0..1, inner 0.25..0.75.
std::shared_ptr<Sprite> Bordered() { return SpriteOf(64, Rect(0, 0, 64, 64), {16, 16, 16, 16}); }

TEST_F(ImageMeshTest, SlicedTiledAndFilledMeshes) {
    const float q = 0.25f, t = 0.75f;
    std::vector<Quad> nine;
    // Cut lines of the nine-slice: 128 - 16 = 112 across and 96 - 16 = 80 up. Quads are listed
    // column by column, bottom to top.
    const float ex[] = {0, 16, 112, 128}, ey[] = {0, 16, 80, 96}, u[] = {0, q, t, 1};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) nine.push_back(Box(ex[i], ey[j], ex[i + 1], ey[j + 1], u[i], u[j], u[i + 1], u[j + 1]));
    std::vector<Quad> hollow = nine;
    // Index 4 is column 1, row 1: the centre piece that fillCenter turns off.
    hollow.erase(hollow.begin() + 4);
    // Wide borders at multiplier 2 count half: 8 canvas units.
    std::vector<Quad> halfBorders;
    // Only the drawn borders shrink; the texture is still cut at 0.25 and 0.75.
    const float hx[] = {0, 8, 120, 128}, hy[] = {0, 8, 88, 96};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            halfBorders.push_back(Box(hx[i], hy[j], hx[i + 1], hy[j + 1], u[i], u[j], u[i + 1], u[j + 1]));
    // The clockwise quarter sweep about the lower left corner, cut at tan(22.5 degrees) of the width.
    const float cut = 100.0f * std::tan(3.14159265f / 8.0f);
    // A quarter of 90 degrees is 22.5, whose tangent is about 0.414, so the cut meets the top edge
    // at x = 41.4 and u = 0.414. The angle is taken in the unit square, so the height of 40 plays
    // no part.
    const float cutU = std::tan(3.14159265f / 8.0f);

    // The packed sprite is repeated by geometry: 80 units take tiles of 32, 32 and 16, and the
    // half tile ends at u = 0.25. The unpacked one is a single quad whose u runs on to 80 / 32 *
    // 0.5 = 1.25.
    const std::vector<ImageCase> cases = {
        {"sliced", {128, 96}, Bordered(), Image::Type::Sliced, nullptr, nine},
        {"sliced hollow", {128, 96}, Bordered(), Image::Type::Sliced, [](Image& i) { i.set_fillCenter(false); }, hollow},
        {"sliced multiplier", {128, 96}, Bordered(), Image::Type::Sliced,
         [](Image& i) { i.set_pixelsPerUnitMultiplier(2); }, halfBorders},
        {"sliced without border", {128, 96}, SpriteOf(64, Rect(0, 0, 64, 64)), Image::Type::Sliced, nullptr,
         {Box(0, 0, 128, 96, 0, 0, 1, 1)}},
        {"tiled packed", {80, 32}, SpriteOf(64, Rect(0, 0, 32, 32), {}, true), Image::Type::Tiled, nullptr,
         {Box(0, 0, 32, 32, 0, 0, 0.5f, 0.5f), Box(32, 0, 64, 32, 0, 0, 0.5f, 0.5f),
          Box(64, 0, 80, 32, 0, 0, 0.25f, 0.5f)}},
        {"tiled repeating", {80, 32}, SpriteOf(64, Rect(0, 0, 32, 32)), Image::Type::Tiled, nullptr,
         {Box(0, 0, 80, 32, 0, 0, 1.25f, 0.5f)}},
        {"filled horizontal", {100, 40}, SpriteOf(64, Rect(0, 0, 64, 64)), Image::Type::Filled,
         [](Image& i) {
             i.set_fillMethod(FillMethod::Horizontal);
             i.set_fillAmount(0.25f);
         },
         {Box(0, 0, 25, 40, 0, 0, 0.25f, 1)}},
        {"filled vertical from the top", {100, 40}, SpriteOf(64, Rect(0, 0, 64, 64)), Image::Type::Filled,
         [](Image& i) {
             i.set_fillMethod(FillMethod::Vertical);
             // Set after the fill method, because changing the method resets the origin. Origin 1
             // fills from the top, so half of 40 leaves y from 20 to 40.
             i.set_fillOrigin(1);
             i.set_fillAmount(0.5f);
         },
         {Box(0, 20, 100, 40, 0, 0.5f, 1, 1)}},
        {"filled radial 90", {100, 40}, SpriteOf(64, Rect(0, 0, 64, 64)), Image::Type::Filled,
         [](Image& i) {
             // The cut leaves a triangle; the quad keeps four vertices by repeating the last one.
             i.set_fillMethod(FillMethod::Radial90);
             i.set_fillAmount(0.25f);
         },
         {{{{0, 0}, {0, 40}, {cut, 40}, {cut, 40}}, {{0, 0}, {0, 1}, {cutU, 1}, {cutU, 1}}}}},
        {"filled origin out of range", {100, 40}, SpriteOf(64, Rect(0, 0, 64, 64)), Image::Type::Filled,
         [](Image& i) {
             i.set_fillMethod(FillMethod::Radial90);
             // An origin outside the range must give the same mesh as the default origin in the
             // case above.
             i.set_fillOrigin(-3);
             i.set_fillAmount(0.25f);
         },
         {{{{0, 0}, {0, 40}, {cut, 40}, {cut, 40}}, {{0, 0}, {0, 1}, {cutU, 1}, {cutU, 1}}}}},
        {"filled nothing", {100, 40}, SpriteOf(64, Rect(0, 0, 64, 64)), Image::Type::Filled,
         [](Image& i) { i.set_fillAmount(0); }, {}},
    };
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image* img = Make(c);
        img->set_color(Color(1, 0, 0, 1));
        // The mesh is read only after this forced update, which brings in the settings made above.
        Canvas::ForceUpdateCanvases();
        const Mesh& m = img->canvasRenderer()->mesh();
        // Fatal checks, because the loop below indexes the mesh by the expected quad count and
        // would read past a shorter one.
        ASSERT_EQ(m.vertices.size(), c.quads.size() * 4);
        ASSERT_EQ(m.triangles.size(), c.quads.size() * 6);
        for (size_t k = 0; k < c.quads.size(); ++k) {
            const int v = static_cast<int>(k * 4);
            // Two triangles share the diagonal from v to v + 2; quad 1 gives 4, 5, 6, 6, 7, 4.
            EXPECT_EQ(std::vector<int>(m.triangles.begin() + k * 6, m.triangles.begin() + k * 6 + 6),
                      (std::vector<int>{v, v + 1, v + 2, v + 2, v + 3, v}));
            for (int i = 0; i < 4; ++i) {
                const Vector3& p = m.vertices[v + i];
                const Vector4& uv = m.uvs[0][v + i];
                EXPECT_NEAR(p.x, c.quads[k].pos[i].x, 1e-4) << "quad " << k << " vertex " << i;
                EXPECT_NEAR(p.y, c.quads[k].pos[i].y, 1e-4) << "quad " << k << " vertex " << i;
                EXPECT_NEAR(uv.x, c.quads[k].uv[i].x, 1e-6) << "quad " << k << " vertex " << i;
                EXPECT_NEAR(uv.y, c.quads[k].uv[i].y, 1e-6) << "quad " << k << " vertex " << i;
                EXPECT_EQ(m.colors32[v + i], Color32(255, 0, 0, 255));
            }
        }
    }
}

TEST_F(ImageMeshTest, SettersClampAndFillMethodResetsTheOrigin) {
    Image* img = Make({"i", {10, 10}, Bordered(), Image::Type::Filled, nullptr, {}});
    // A nonzero origin first, so that the 0 expected below can only come from the method change.
    img->set_fillOrigin(3);
    img->set_fillMethod(FillMethod::Radial180);
    EXPECT_EQ(img->fillOrigin(), 0);
    img->set_fillAmount(1.5f);
    EXPECT_EQ(img->fillAmount(), 1.0f);
    // Borders shrink in proportion to the multiplier, so zero is raised to a small positive value.
    img->set_pixelsPerUnitMultiplier(0);
    EXPECT_EQ(img->pixelsPerUnitMultiplier(), 0.01f);
    EXPECT_TRUE(img->hasBorder());
}

}  // namespace
}  // namespace engine::ui
