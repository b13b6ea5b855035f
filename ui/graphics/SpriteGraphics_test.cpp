/*
 * Exercises the custom canvas graphics through their public surface. A typical test makes a
 * component on the fixture's canvas, sets properties or raw fields, draws it, and checks the
 * resulting vertices, UVs, colours or renderer slots. Writes to raw fields are followed by an
 * explicit dirty call where a new mesh is expected, since only the setters request one. Packed UV
 * values are compared by their bits, and logged errors are collected by a hook so that tests can
 * count them.
 */
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/canvas/GraphicRegistry.h"
#include "platform/core/Debug.h"
#include "platform/render/Shader.h"
#include "platform/render/SpriteAtlas.h"
#include "ui/graphics/GraphicTestSupport.h"
#include "ui/graphics/ImageAtlasMat.h"
#include "ui/graphics/ImageShaderAnim.h"
#include "ui/graphics/ImageShape.h"
#include "ui/graphics/ImageSingleAtlasTex.h"
#include "ui/graphics/SpriteAtlasTracking.h"

namespace Corvina {
namespace {

using engine::Rect;
using engine::Vector2;
using engine::Vector4;
using testing::Bits;

// Each test runs on a fresh fixture object, so errors starts empty and the hook lives for one
// test.
struct SpriteGraphicsTest : testing::GraphicFixture {
    std::vector<std::string> errors;
    // The lambda keeps this and appends to errors, so errors is declared first and is already
    // constructed when the hook can fire. Moving it below would break that order.
    int hook = engine::Debug::AddHook([this](const std::string& m, const std::string&, engine::LogType t) {
        if (t == engine::LogType::Error) errors.push_back(m);
    });
    // Removes the hook before the members are destroyed, so a later error cannot reach a dead
    // vector.
    ~SpriteGraphicsTest() override { engine::Debug::RemoveHook(hook); }
    // Outer UV (0.25, 0.5, 0.5, 1): a 16 x 32 sprite at (16, 32) of a 64 x 64 texture.
    std::shared_ptr<engine::Sprite> quarter = SpriteOf(64, Rect(16, 32, 16, 32));
};

TEST_F(SpriteGraphicsTest, PropertySettersCompareClampAndRepair) {
    auto* g = Make<ImageShape>(100, 100);
    g->set_sprite(quarter);
    // Flushes the pending rebuild, so that verticesDirty below reports only what the fill setter
    // did.
    engine::Canvas::ForceUpdateCanvases();
    g->set_fillAmount(1.5f);
    EXPECT_EQ(g->fillAmount(), 1.0f);
    EXPECT_FALSE(g->verticesDirty()) << "1.5 clamps to the stored 1: nothing to do";
    g->set_fillAmount(-0.2f);
    EXPECT_EQ(g->fillAmount(), 0.0f);
    EXPECT_TRUE(g->verticesDirty());
    // Vertical differs from the default Radial360, so the method setter gets past its comparison
    // and resets the origin from 3 to 0.
    g->set_fillOrigin(3);
    g->set_fillMethod(FillMethod::Vertical);
    EXPECT_EQ(g->fillOrigin(), 0);
    // The two thresholds are complements: 1 - 0.75 = 0.25.
    g->set_eventAlphaThreshold(0.75f);
    EXPECT_FLOAT_EQ(g->alphaHitTestMinimumThreshold(), 0.25f);

    struct Repair {
        FillMethod method;
        int origin;
        int expected;
    };
    // An origin out of range for its method falls back to 0 and not to the nearest valid one:
    // Vertical turns 2 into 0, and Radial90 turns 4 into 0. Radial180 accepts 3, so it stays.
    for (const Repair& r : {Repair{FillMethod::Vertical, 2, 0}, Repair{FillMethod::Radial180, 3, 3},
                            Repair{FillMethod::Radial90, 4, 0}, Repair{FillMethod::Horizontal, -1, 0}}) {
        // The fields are written directly because the setters would already clamp the amount and
        // reset the origin, leaving nothing to repair.
        g->m_FillMethod = r.method;
        g->m_FillOrigin = r.origin;
        g->m_FillAmount = 7;
        g->OnAfterDeserialize();
        EXPECT_EQ(g->m_FillOrigin, r.expected);
        EXPECT_EQ(g->m_FillAmount, 1);
    }

    auto* anim = Make<ImageShaderAnim>(100, 100);
    // Zero would make the multiplied pixels per unit useless as a divisor, so it is raised to the
    // 0.01 floor. The floor itself is accepted unchanged.
    anim->set_pixelsPerUnitMultiplier(0);
    EXPECT_FLOAT_EQ(anim->pixelsPerUnitMultiplier(), 0.01f);
    anim->set_pixelsPerUnitMultiplier(0.01f);
    EXPECT_FLOAT_EQ(anim->pixelsPerUnitMultiplier(), 0.01f);
}

TEST_F(SpriteGraphicsTest, PixelsPerUnitNativeSizeAndLayout) {
    auto s = SpriteOf(128, Rect(0, 0, 100, 100), {10, 20, 30, 40});
    auto* g = Make<ImageShape>(10, 10);
    g->set_sprite(s);
    EXPECT_EQ(g->pixelsPerUnit(), 1);
    g->SetNativeSize();
    EXPECT_EQ(g->rectTransform()->sizeDelta(), Vector2(100, 100));
    // Halving the canvas reference doubles pixels per unit from 1 to 2, so the 100 texel sprite
    // now measures 100 / 2 = 50 canvas units.
    canvas->referencePixelsPerUnit = 50;
    EXPECT_EQ(g->pixelsPerUnit(), 2);
    g->SetNativeSize();
    EXPECT_EQ(g->rectTransform()->sizeDelta(), Vector2(50, 50));
    EXPECT_EQ(g->preferredWidth(), 50);
    // A sliced image prefers only the room its borders take, as the centre may shrink to nothing.
    // The border order is left, bottom, right, top.
    g->set_type(ImageType::Sliced);
    EXPECT_EQ(g->preferredWidth(), 20) << "(10 + 30) / 2";
    EXPECT_EQ(g->preferredHeight(), 30) << "(20 + 40) / 2";
    EXPECT_EQ(g->flexibleWidth(), -1);
    EXPECT_EQ(g->minHeight(), 0);

    auto* tex = Make<ImageSingleAtlasTex>(10, 10);
    EXPECT_EQ(tex->pixelsPerUnit(), 2) << "texture rule: 100 / 50";
    EXPECT_EQ(tex->preferredWidth(), 0);

    // The multiplier variant caches the canvas's reference; a canvas change to it redraws sliced graphics.
    auto* anim = Make<ImageShaderAnim>(10, 10);
    // The cached field starts at 100, so reading 50 below shows that the canvas's value replaced
    // the default.
    anim->set_sprite(s);
    anim->set_type(ImageType::Sliced);
    EXPECT_EQ(anim->pixelsPerUnit(), 2);
    EXPECT_EQ(anim->m_CachedReferencePixelsPerUnit, 50);
}

TEST_F(SpriteGraphicsTest, DrawingRectangleRoundsTheSpriteAndFitsItsAspect) {
    engine::Sprite::Desc d;
    d.texture = std::make_shared<engine::Texture2D>(128, 64);
    // The half texel is deliberate: 100.5 has to round to 100. Rounding to 101 would put the left
    // edge near 19.8 instead of 20.
    d.rect = Rect(0, 0, 100.5f, 50);
    d.textureRect = Rect(10, 0, 90.5f, 50);
    d.hasTextureRect = true;
    d.textureRectOffset = {10, 0};
    auto* g = Make<ImageShape>(200, 100);
    g->set_sprite(engine::Sprite::Create(d));
    EXPECT_EQ(g->GetDrawingDimensions(false)->x, 20) << "W rounds to 100: 10 / 100 of 200";

    auto wide = SpriteOf(64, Rect(0, 0, 64, 32));
    auto* p = Make<ImageShape>(100, 100);
    p->set_sprite(wide);
    // A 2:1 sprite in a 100 x 100 rectangle keeps the width and halves the height to 50. The pivot
    // decides where the spare height goes: a centred pivot gives y from -25 to 25, a bottom pivot
    // gives 0 to 50.
    p->rectTransform()->set_pivot({0.5f, 0.5f});
    EXPECT_EQ(*p->GetDrawingDimensions(true), Vector4(-50, -25, 50, 25));
    p->rectTransform()->set_pivot({0.5f, 0});
    EXPECT_EQ(*p->GetDrawingDimensions(true), Vector4(-50, 0, 50, 50));
}

TEST_F(SpriteGraphicsTest, ShaderAnimPacksEveryVertexAndIgnoresTheTint) {
    auto* g = Make<ImageShaderAnim>(64, 64);
    g->set_sprite(quarter);
    g->m_TexAnim = SpriteOf(16, Rect(0, 0, 16, 16));
    g->m_DurationSN = 1;
    g->m_SNDelay = 0.5f;
    const auto m = testing::Copy(Drawn(g));
    ASSERT_EQ(m.vertexCount(), 4);
    // One float carries two half-precision values, the first in the high 16 bits: 0x3400 is 0.25,
    // 0x3800 is 0.5 and 0x3C00 is 1. Vertex 0 holds the lower left corner of the sprite's outer UV
    // and vertex 2 the upper right.
    EXPECT_EQ(Bits(m.uvs[0][0].x), 0x34003800u) << "pair(0.25, 0.5)";
    EXPECT_EQ(Bits(m.uvs[0][2].x), 0x38003C00u) << "pair(0.5, 1)";
    for (const Vector4& uv : m.uvs[0]) {
        // The bits are pair(1, 0.5), the same numbers as the duration and delay set above.
        EXPECT_EQ(Bits(uv.y), 0x3C003800u);
        EXPECT_EQ(uv.z, -1);
        EXPECT_EQ(uv.w, 0);
    }
    EXPECT_EQ(m.triangles, (std::vector<int>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(g->canvasRenderer()->alphaTexture(), g->m_TexAnim->textureShared()) << "the sheet goes to the alpha slot";
    g->set_color(engine::Color(1, 0, 0, 0.5f));
    // The first mesh was kept as a copy, so this second draw can be compared with it vertex by
    // vertex.
    const auto tinted = testing::Copy(Drawn(g));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tinted.colors32[i], m.colors32[i]);
        EXPECT_EQ(Bits(tinted.uvs[0][i].x), Bits(m.uvs[0][i].x));
    }

    // Without a sheet: the plain quad in the graphic colour; Sliced still packs.
    g->m_TexAnim = nullptr;
    // Clearing the field directly requests no redraw, so it is asked for here. The plain quad then
    // spans UV 0 to 1, whatever part of the texture the sprite covers, and the alpha of 0.5
    // becomes 128.
    g->SetAllDirty();
    const auto plain = testing::Copy(Drawn(g));
    EXPECT_EQ(plain.colors32[0], engine::Color32(255, 0, 0, 128));
    EXPECT_EQ(plain.uvs[0][2], Vector4(1, 1, 0, 0));
    g->set_sprite(SpriteOf(64, Rect(0, 0, 64, 64), {16, 16, 16, 16}));
    g->set_type(ImageType::Sliced);
    const auto sliced = testing::Copy(Drawn(g));
    // Nine patches of four vertices each. Vertex 2 is the upper right corner of the first patch,
    // at 16 / 64 = 0.25 on both axes.
    ASSERT_EQ(sliced.vertexCount(), 36);
    EXPECT_EQ(sliced.colors32[0], engine::Color32(255, 255, 255, 255)) << "no colour is written";
    EXPECT_EQ(Bits(sliced.uvs[0][2].x), 0x34003400u) << "pair(0.25, 0.25): the inner corner";
}

TEST_F(SpriteGraphicsTest, ShapeStretchesItsMeshAndPacksTheSpriteRect) {
    auto* g = Make<ImageShape>(64, 32);
    g->set_sprite(quarter);
    UIMeshData tri;
    // Mesh positions are fractions of the rectangle: in 64 x 32, (0, 1) lands on (0, 32) and (1,
    // 0) on (64, 0). The mesh's own UVs stay in UV0.xy.
    tri.vertices = {{0, 0}, {0, 1}, {1, 0}};
    tri.uvs = {{0, 0}, {0, 1}, {1, 0}};
    tri.triangles = {0, 1, 2};
    g->set_meshData(tri);
    EXPECT_TRUE(g->HasValidMeshData());
    const auto m = testing::Copy(Drawn(g));
    ASSERT_EQ(m.vertexCount(), 3);
    EXPECT_EQ(m.vertices[1], engine::Vector3(0, 32, 0));
    EXPECT_EQ(m.vertices[2], engine::Vector3(64, 0, 0));
    for (const Vector4& uv : m.uvs[0]) {
        // Size and origin pack to the same bits for this sprite: 16 / 64 and 32 / 64 describe both
        // its extent and its position.
        EXPECT_EQ(Bits(uv.z), 0x34003800u) << "pair(0.25, 0.5): the sprite's size";
        EXPECT_EQ(Bits(uv.w), 0x34003800u) << "pair(0.25, 0.5): its origin";
    }
    EXPECT_EQ(m.uvs[0][1].y, 1);

    // A shape that breaks its invariants draws nothing and is reported once.
    UIMeshData broken = tri;
    // Index 7 points past the three vertices, which makes the whole shape invalid, not just one
    // corner.
    broken.triangles = {0, 1, 7};
    g->set_meshData(broken);
    EXPECT_EQ(Drawn(g).vertexCount(), 0);
    // Forces a second attempt on the same broken data, so the count of 1 below proves that the
    // report is not repeated with every rebuild.
    g->SetAllDirty();
    Drawn(g);
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(), [](auto& e) { return e.find("ImageShape") == 0; }), 1);
    g->set_meshData(std::nullopt);
    EXPECT_EQ(Drawn(g).vertexCount(), 0);

    // Filled draws the ordinary quad with UV0.zw zero.
    g->set_type(ImageType::Filled);
    // The shape data is still absent here, so these four vertices show that Filled does not depend
    // on it. Vertex 2 carries the sprite's own upper right UV, (0.5, 1).
    const auto f = testing::Copy(Drawn(g));
    ASSERT_EQ(f.vertexCount(), 4);
    EXPECT_EQ(f.uvs[0][2], Vector4(0.5f, 1, 0, 0));
}

TEST_F(SpriteGraphicsTest, AtlasMatPacksOnlyUnderAnotherMaterial) {
    auto* g = Make<ImageAtlasMat>(64, 64);
    g->set_sprite(quarter);
    const auto m = testing::Copy(Drawn(g));
    ASSERT_EQ(m.vertexCount(), 4);
    // Under the default material the vertices carry real texture coordinates: vertex 1 is the
    // sprite's upper left corner, (0.25, 1).
    EXPECT_EQ(m.uvs[0][1], Vector4(0.25f, 1, 0, 0));
    EXPECT_EQ(m.triangles, (std::vector<int>{0, 1, 2, 0, 2, 3}));
    g->set_material(std::make_shared<engine::Material>(engine::Shader::Create("Custom/Atlas", 3000)));
    // The material decides what goes into the vertices, so the mesh has to be rebuilt after the
    // switch. UV0.xy then runs from 0 to 1 and the sprite's rectangle moves to UV0.zw.
    g->SetVerticesDirty();
    const auto p = testing::Copy(Drawn(g));
    EXPECT_EQ(p.uvs[0][2].x, 1);
    EXPECT_EQ(p.uvs[0][2].y, 1);
    EXPECT_EQ(Bits(p.uvs[0][0].z), 0x34003800u) << "pair(0.25, 0.5)";
    EXPECT_EQ(Bits(p.uvs[0][0].w), 0x34003800u) << "pair(0.25, 0.5)";

    // An ETC1 sprite without a material takes the ETC1 default, so the packed form.
    engine::Sprite::Desc d;
    d.texture = std::make_shared<engine::Texture2D>(64, 64);
    d.alphaTexture = std::make_shared<engine::Texture2D>(64, 64);
    d.rect = Rect(16, 32, 16, 32);
    auto* etc = Make<ImageAtlasMat>(64, 64);
    etc->set_sprite(engine::Sprite::Create(d));
    EXPECT_EQ(etc->material(), engine::ui::Graphic::defaultETC1GraphicMaterial());
    EXPECT_EQ(Drawn(etc).uvs[0][2].x, 1);
    EXPECT_EQ(etc->canvasRenderer()->alphaTexture(), d.alphaTexture) << "the sprite alpha rule";
    etc->set_type(ImageType::Tiled);
    EXPECT_EQ(Drawn(etc).vertexCount(), 4) << "types only change layout and hit tests";
}

TEST_F(SpriteGraphicsTest, SingleAtlasTexDrawsItsSliceAndSizesNatively) {
    auto* g = Make<ImageSingleAtlasTex>(64, 64);
    EXPECT_EQ(Drawn(g).vertexCount(), 0) << "no texture, no mesh";
    g->set_mainTex(std::make_shared<engine::Texture2D>(1024, 512));
    g->m_UV = {0.25f, 0.5f, 0.75f, 0.625f};
    // m_UV is a raw field, so the new slice reaches the mesh only after this call.
    g->SetVerticesDirty();
    const auto m = testing::Copy(Drawn(g));
    ASSERT_EQ(m.vertexCount(), 4);
    // Corners run lower left, upper left, upper right, lower right. The slice is stored as minimum
    // and maximum, so its packed size is 0.75 - 0.25 = 0.5 by 0.625 - 0.5 = 0.125.
    const Vector2 xy[4] = {{0.25f, 0.5f}, {0.25f, 0.625f}, {0.75f, 0.625f}, {0.75f, 0.5f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Vector2(m.uvs[0][i].x, m.uvs[0][i].y), xy[i]);
        EXPECT_EQ(Bits(m.uvs[0][i].z), 0x38003000u) << "pair(0.5, 0.125)";
        EXPECT_EQ(Bits(m.uvs[0][i].w), 0x34003800u) << "pair(0.25, 0.5)";
    }
    // The aspect comes from the 1024 x 512 texture, giving a height of 32. The slice alone is 512
    // x 64 texels, and its 8:1 shape would give 8.
    g->set_preserveAspect(true);
    EXPECT_EQ(Drawn(g).vertices[2], engine::Vector3(64, 32, 0)) << "2:1 of the whole atlas";

    // A zero in either direction makes m_Size unusable, so the 64 x 64 rectangle must stay as it
    // was.
    g->m_Size = {0, 40};
    g->SetNativeSize();
    EXPECT_EQ(g->rectTransform()->sizeDelta(), Vector2(64, 64));
    // m_Size is already in canvas units: with this reference, pixels per unit is 2, yet 120 x 40
    // is applied undivided.
    canvas->referencePixelsPerUnit = 50;
    g->m_Size = {120, 40};
    g->SetNativeSize();
    EXPECT_EQ(g->rectTransform()->sizeDelta(), Vector2(120, 40));
}

TEST_F(SpriteGraphicsTest, AlphaHitTest) {
    auto tex = std::make_shared<engine::Texture2D>(4, 4);
    std::vector<engine::Color32> px(16, engine::Color32(0, 0, 0, 0));
    // Only columns 2 and 3 are opaque. The graphic shows 4 texels over 40 units, so x = 5 falls in
    // column 0, which is clear, and x = 35 in column 3, which is opaque.
    for (int x = 2; x < 4; ++x)
        for (int y = 0; y < 4; ++y) px[y * 4 + x] = engine::Color32(255, 255, 255, 255);
    tex->SetPixels32(px);
    // Point filtering keeps neighbouring columns from blending into the sampled alpha.
    tex->filterMode = engine::FilterMode::Point;
    auto* g = Make<ImageShape>(40, 40);
    g->set_sprite(engine::Sprite::Create(tex, Rect(0, 0, 4, 4), {0.5f, 0.5f}));
    // The canvas is the screen's root: world = screen pixels at the canvas's placement.
    const engine::Vector3 origin = g->rectTransform()->TransformPoint({0, 0, 0});
    auto at = [&](float x, float y) { return Vector2(origin.x + x, origin.y + y); };
    EXPECT_TRUE(g->IsRaycastLocationValid(at(5, 20), nullptr)) << "threshold 0: a hit without sampling";
    g->set_alphaHitTestMinimumThreshold(0.5f);
    EXPECT_FALSE(g->IsRaycastLocationValid(at(5, 20), nullptr));
    EXPECT_TRUE(g->IsRaycastLocationValid(at(35, 20), nullptr));
    // Above 1 even full opacity cannot reach the threshold, so the opaque side misses too.
    g->set_alphaHitTestMinimumThreshold(1.01f);
    EXPECT_FALSE(g->IsRaycastLocationValid(at(35, 20), nullptr));
    // The second argument drops the readable pixel copy. From here the test cannot sample, so it
    // accepts the point and logs one error.
    tex->Apply(false, true);
    g->set_alphaHitTestMinimumThreshold(0.5f);
    EXPECT_TRUE(g->IsRaycastLocationValid(at(5, 20), nullptr));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Using alphaHitTestMinimumThreshold greater than 0 on ImageShape whose sprite texture cannot be read. ", 0), 0u);
}

TEST_F(SpriteGraphicsTest, LateAtlasBindingRedrawsExactlyTheTrackedGraphics) {
    engine::Sprite::Desc d;
    d.atlasTag = "lobby";
    d.rect = Rect(0, 0, 32, 32);
    auto waiting = engine::Sprite::Create(d);
    auto* a = Make<ImageShaderAnim>(32, 32, "a");
    auto* b = Make<ImageShaderAnim>(32, 32, "b");
    auto* shape = Make<ImageShape>(32, 32, "shape");
    auto* gone = Make<ImageShaderAnim>(32, 32, "gone");
    auto* off = Make<ImageShaderAnim>(32, 32, "off");
    auto* bound = Make<ImageShaderAnim>(32, 32, "bound");
    // The list names the base type because the graphics belong to two classes, whose pointers
    // would not deduce to one element type.
    for (SpriteGraphicBase* g : std::initializer_list<SpriteGraphicBase*>{a, b, shape, gone, off}) g->set_sprite(waiting);
    bound->set_sprite(quarter);
    a->set_overrideSprite(waiting);  // tracked a second time: still one entry
    EXPECT_TRUE(a->tracked());
    EXPECT_FALSE(bound->tracked());
    // The four are a, b, gone and off. The bound graphic already has a texture, and shape waits on
    // the list of its own class.
    EXPECT_EQ(ImageShaderAnim::Tracking().count(), 4);
    EXPECT_EQ(ImageShape::Tracking().count(), 1) << "each class keeps its own list";
    EXPECT_EQ(a->mainTexture(), nullptr) << "no texture until the atlas registers";
    // Disabling and destroying both have to take a graphic off the list, or the later registration
    // would reach one that is gone.
    off->set_enabled(false);
    engine::Object::DestroyImmediate(gone->gameObject());
    EXPECT_EQ(ImageShaderAnim::Tracking().count(), 2);
    // Settles earlier rebuilds first, so the mesh counts taken next can change only through the
    // atlas.
    engine::Canvas::ForceUpdateCanvases();
    std::map<std::string, int> before;
    for (SpriteGraphicBase* g : std::initializer_list<SpriteGraphicBase*>{a, b, shape, bound})
        before[g->gameObject()->name] = g->canvasRenderer()->meshUpdateCount();

    auto tex = std::make_shared<engine::Texture2D>(64, 64);
    engine::SpriteAtlasManager::Register(std::make_shared<engine::SpriteAtlas>("lobby", tex));
    engine::Canvas::ForceUpdateCanvases();
    // Exactly one more upload is expected, also for the graphic that waits through both its sprite
    // and its override.
    for (SpriteGraphicBase* g : std::initializer_list<SpriteGraphicBase*>{a, b, shape})
        EXPECT_EQ(g->canvasRenderer()->meshUpdateCount(), before[g->gameObject()->name] + 1) << g->gameObject()->name;
    EXPECT_EQ(bound->canvasRenderer()->meshUpdateCount(), before["bound"]) << "not tracked, not redrawn";
    EXPECT_EQ(a->canvasRenderer()->texture(), tex);
    // Binding empties the lists, so a later atlas does not redraw these graphics again.
    EXPECT_EQ(ImageShaderAnim::Tracking().count(), 0);
    EXPECT_EQ(ImageShape::Tracking().count(), 0);
}

}  // namespace
}  // namespace Corvina
