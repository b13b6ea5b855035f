/*
 * Tests the soft mask together with its maskable. A table first checks the size arithmetic without
 * any scene; the fixture then builds a 200 x 100 image with a disc texture and a mask, and the
 * tests hang maskables under it. They follow the life of the pair: the first material request
 * renders the texture, each frame sends the placement, a new parent moves the registration, and
 * losing the graphic releases the texture.
 */
#include "ui/effects/SDFSoftMask.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/canvas/Image.h"
#include "platform/canvas/RawImage.h"
#include "platform/render/Texture2D.h"
#include "ui/effects/EffectShaderPrograms.h"
#include "ui/effects/SDFSoftMaskable.h"
#include "ui/graphics/GraphicTestSupport.h"

namespace Corvina {
namespace {

using engine::Vector2Int;
using Rate = SDFSoftMask::DesamplingRate;

// The cases cover a result within the limits (1024 x 512 at x16 is 64 x 32), one above them (2048
// / 8 = 256 just fits, 2048 / 4 = 512 is cut to 256) and one that divides to zero (8 / 16 = 0,
// raised to 16). None and x1 keep sizes outside the limits.
TEST(SDFSoftMaskSize, ReducedSidesAreClampedByTheDesamplingRate) {
    struct Case {
        int w, h;
        Rate rate;
        Vector2Int size;
    };
    const Case cases[] = {
        {2048, 2048, Rate::x8, {256, 256}},  {2048, 2048, Rate::x4, {256, 256}}, {2048, 2048, Rate::None, {2048, 2048}},
        {1024, 512, Rate::x8, {128, 64}},    {1024, 512, Rate::x16, {64, 32}},   {100, 40, Rate::x8, {16, 16}},
        {100, 40, Rate::x1, {100, 40}},      {300, 60, Rate::x2, {150, 30}},     {8, 8, Rate::x16, {16, 16}},
    };
    for (const Case& c : cases) {
        const Vector2Int s = SDFSoftMask::TextureSize(c.w, c.h, c.rate);
        EXPECT_EQ(s.x, c.size.x) << c.w << "x" << c.h << " rate " << int(c.rate);
        EXPECT_EQ(s.y, c.size.y) << c.w << "x" << c.h << " rate " << int(c.rate);
    }
}

// A 128 x 64 mask texture: an opaque disc of radius 20 around (64, 32) on transparent.
std::shared_ptr<engine::Texture2D> DiscTexture() {
    auto t = std::make_shared<engine::Texture2D>(128, 64, engine::TextureFormat::RGBA32, false);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) {
            // The added half measures from pixel centres, which keeps the disc symmetric around
            // (64, 32), a corner between four pixels. The 400 below is the squared radius.
            const float dx = x + 0.5f - 64, dy = y + 0.5f - 32;
            t->SetPixel(x, y, engine::Color(1, 1, 1, dx * dx + dy * dy < 400 ? 1.0f : 0.0f));
        }
    return t;
}

struct SDFSoftMaskTest : testing::GraphicFixture {
    engine::ui::RawImage* maskImage = nullptr;
    SDFSoftMask* mask = nullptr;
    SDFSoftMaskTest() {
        InstallEffectShaderPrograms();
        maskImage = Make<engine::ui::RawImage>(200, 100, "mask");
        maskImage->rectTransform()->set_pivot({0.5f, 0.5f});
        maskImage->set_texture(DiscTexture());
        mask = maskImage->gameObject()->AddComponent<SDFSoftMask>();
        // One texel covers 4 x 4 source pixels: 128 x 64 becomes 32 x 16. Both sides are within
        // the limits, so no clamp distorts the disc.
        mask->m_DesamplingRate = Rate::x4;
    }
    // A maskable image of w x h under parent.
    SDFSoftMaskable* Maskable(engine::GameObject* parent, float w, float h) {
        engine::GameObject* go = engine::CreateUIObject("item", parent);
        engine::RectTransform::Ensure(go)->set_sizeDelta({w, h});
        // The image must be there before the maskable, whose Awake looks up the graphic on its own
        // object. The parent is set by then too, so the search for a mask can climb to it.
        go->AddComponent<engine::ui::Image>();
        return go->AddComponent<SDFSoftMaskable>();
    }
};

TEST_F(SDFSoftMaskTest, FirstMaterialRendersTheDistanceFieldOnceIntoAReducedSingleChannelTexture) {
    SDFSoftMaskable* item = Maskable(maskImage->gameObject(), 40, 20);
    EXPECT_EQ(item->mask(), mask);
    ASSERT_EQ(mask->children().size(), 1u);

    auto* img = item->GetComponent<engine::ui::Image>();
    // This request sets off the rendering: the maskable reads the mask's texSDF to fill
    // "_MaskTex".
    auto mat = img->materialForRendering();
    EXPECT_EQ(mat->shader()->name, "Hidden/UI/Default (SDFSoftMaskable)");
    engine::RenderTexture* rt = mask->texSDF();
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(mat->GetTexture("_MaskTex").get(), rt);
    EXPECT_EQ(rt->width(), 32);
    EXPECT_EQ(rt->height(), 16);
    EXPECT_EQ(rt->graphicsFormat(), engine::GraphicsFormat::R8_UNorm);
    EXPECT_EQ(rt->filterMode, engine::FilterMode::Trilinear);
    // Deep inside the disc, on its edge and far outside.
    EXPECT_GT(rt->SampleTexel(16, 8).r, 200);
    // The disc ends at pixel 64 + 20 = 84, which is texel 84 / 4 = 21, so the value there should
    // be near the middle of the 0 to 255 range.
    EXPECT_NEAR(rt->SampleTexel(21, 8).r, 128, 20);
    EXPECT_EQ(rt->SampleTexel(0, 0).r, 0);
    EXPECT_EQ(img->materialForRendering(), mat) << "made once, then reused";

    mask->m_Softness = 1;
    EXPECT_EQ(mask->texSDF(), rt) << "later settings do not reach the texture";
    EXPECT_EQ(rt->SampleTexel(21, 8).r, mask->texSDF()->SampleTexel(21, 8).r);
}

TEST_F(SDFSoftMaskTest, HiddenMaskGraphicWritesNoColourWhileItStillMasks) {
    SDFSoftMaskable* item = Maskable(maskImage->gameObject(), 40, 20);
    auto own = maskImage->materialForRendering();
    EXPECT_EQ(own->GetInt("_ColorMask"), 255);
    mask->set_showMaskGraphic(false);
    EXPECT_TRUE(maskImage->materialDirty());
    // More than a comparison: the request runs GetModifiedMaterial, which writes 0 into the same
    // kept copy before the next line reads it.
    EXPECT_EQ(maskImage->materialForRendering(), own);
    EXPECT_EQ(own->GetInt("_ColorMask"), 0);
    auto mat = item->GetComponent<engine::ui::Image>()->materialForRendering();
    EXPECT_NE(mat->GetTexture("_MaskTex"), nullptr);
}

TEST_F(SDFSoftMaskTest, EveryFrameTheMaskableSendsWhereItLiesInTheMask) {
    SDFSoftMaskable* item = Maskable(maskImage->gameObject(), 40, 20);
    item->m_MaskInteraction = SDFSoftMaskable::MaskInteraction::VisibleOutside;
    auto* rt = engine::RectTransform::From(item->transform());
    rt->set_anchoredPosition({30, 10});
    rt->set_localEulerAngles({0, 0, 90});
    rt->localScale = {2, 1, 1};
    mask->m_Alpha = 0.75f;
    auto mat = item->GetComponent<engine::ui::Image>()->materialForRendering();
    engine.Frames(1);
    const engine::Vector4 dim = mat->GetVector("_Dimension");
    // The size is 40 * 2 by 20 * 1, followed by the mask's own 200 x 100. The rotation does not
    // enter here; it travels in "_Param".
    EXPECT_EQ(dim, engine::Vector4(80, 20, 200, 100));
    const engine::Vector4 p = mat->GetVector("_Param");
    // Lower-left corner (-20, -10) scaled by 2 in x, turned 90 degrees, moved by (30, 10).
    EXPECT_NEAR(p.x, (30.0f + 10.0f) / 200 + 0.5f, 1e-5f);
    // The scaled corner is (-40, -10). A quarter turn sends (x, y) to (-y, x), here (10, -40), and
    // the move makes it (40, -30). That gives 40 / 200 + 0.5 = 0.7 for x and -30 / 100 + 0.5 = 0.2
    // for y.
    EXPECT_NEAR(p.y, (10.0f - 40.0f) / 100 + 0.5f, 1e-5f);
    EXPECT_NEAR(p.z, 1.5707964f, 1e-5f);
    EXPECT_EQ(p.w, 1.0f);
    EXPECT_EQ(mat->GetFloat("_Alpha"), 0.75f);
    EXPECT_EQ(mask->GetUVDimension({100, -25}), engine::Vector2(1.0f, 0.25f));
}

TEST_F(SDFSoftMaskTest, MovingUnderAnotherMaskReRegistersButKeepsTheFirstTexture) {
    SDFSoftMaskable* item = Maskable(maskImage->gameObject(), 40, 20);
    auto mat = item->GetComponent<engine::ui::Image>()->materialForRendering();
    auto* other = Make<engine::ui::RawImage>(50, 50, "other");
    other->set_texture(DiscTexture());
    auto* otherMask = other->gameObject()->AddComponent<SDFSoftMask>();
    // The new parent triggers OnTransformParentChanged, which moves the registration from one
    // mask's list to the other's but leaves the finished material alone.
    item->gameObject()->SetParent(other->gameObject());
    EXPECT_EQ(item->mask(), otherMask);
    EXPECT_TRUE(mask->children().empty());
    EXPECT_EQ(otherMask->children().size(), 1u);
    EXPECT_EQ(mat->GetTexture("_MaskTex").get(), mask->texSDF());
    // Only this call binds the second mask's texture to the material made under the first.
    item->SetRTSDF();
    EXPECT_EQ(mat->GetTexture("_MaskTex").get(), otherMask->texSDF());
}

TEST_F(SDFSoftMaskTest, NothingToMaskOrFromGivesNoTextureAndNoDivision) {
    // Without a mask a maskable passes its material through and sends nothing.
    auto* loose = Maskable(canvas->gameObject(), 10, 10);
    auto* looseImg = loose->GetComponent<engine::ui::Image>();
    EXPECT_EQ(looseImg->materialForRendering(), looseImg->material());

    // A mask rect without area leaves the values unset.
    maskImage->rectTransform()->set_sizeDelta({0, 0});
    SDFSoftMaskable* item = Maskable(maskImage->gameObject(), 40, 20);
    auto mat = item->GetComponent<engine::ui::Image>()->materialForRendering();
    engine.Frames(1);
    // The maskable returns before writing anything when the mask's width or height is 0, so the
    // vector still has its zero default.
    EXPECT_EQ(mat->GetVector("_Param"), engine::Vector4());
    // Both axes fall back to the pivot instead of dividing 7 by 0.
    EXPECT_EQ(mask->GetUVDimension({7, 7}), engine::Vector2(0.5f, 0.5f));

    // A mask whose graphic is destroyed lets its texture go.
    engine::Handle<engine::RenderTexture> rt(mask->texSDF());
    // The handle turns false once the texture object is destroyed, which makes the release visible
    // from outside the mask.
    ASSERT_TRUE(rt);
    engine::Object::Destroy(maskImage);
    // Two frames leave room for the image's destruction and for a mask Update after it, which is
    // where the missing graphic is noticed.
    engine.Frames(2);
    EXPECT_FALSE(rt);
    EXPECT_EQ(mask->texSDF(), nullptr);
}

}  // namespace
}  // namespace Corvina
