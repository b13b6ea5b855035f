/*
 * Checks the text component through a test engine, a canvas and a font asset sampled at size 40.
 * Layout tests set properties, run one frame and then read the text info or the mesh held by the
 * canvas renderer. The padding rule and the float writer are called directly with tables of cases,
 * so they need no frame.
 */
#include "platform/sdftext/SdfText.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasRenderer.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/sdftext/SdfPadding.h"
#include "platform/sdftext/SdfShaderProperties.h"

namespace engine::sdftext {
namespace {

using P = SdfShaderProperties;

// Exposes the float writer and the backing array.
struct WriterProbe : SdfText {
    std::string Write(float v, int padding, int precision) {
        int at = 0;
        AddFloatToTextBackingArray(v, padding, precision, at);
        // The writer advances only the index it is given, so the count is set by hand. It also
        // cuts off what a longer earlier case left in the array.
        m_TextBackingArrayCount = at;
        return TextBackingArrayToString();
    }
};

// Members are built in order and the engine comes first, so it exists before the canvas and font
// are created and is destroyed after them.
struct SdfTextTest : ::testing::Test {
    TestEngine engine;
    Canvas* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    std::shared_ptr<SdfFontAsset> font = SdfFontAsset::Create(Font::FromFile(Font::kDefaultFontPath, nullptr), 40);
    template <class T = SdfText>
    T* Make(const std::string& s) {
        GameObject* go = CreateUIObject("t", canvas->gameObject());
        RectTransform::Ensure(go)->set_sizeDelta({400, 100});
        auto* t = go->AddComponent<T>();
        t->set_font(font);
        t->set_text(s);
        return t;
    }
};

TEST_F(SdfTextTest, LaysOutVisibleCharactersFromTheDistanceFieldAtlas) {
    ASSERT_TRUE(font);
    SdfText* t = Make("Hi 1");
    t->set_fontSize(20);
    // 25 is 1 + 8 + 16; all three bits must be set, and others may be set as well.
    EXPECT_EQ(canvas->additionalShaderChannels & 25, 25) << "texture coordinate 1, normal and tangent";
    engine.Frames(1);
    const SdfTextInfo& info = t->textInfo();
    EXPECT_EQ(info.characterCount, 4);
    EXPECT_EQ(info.visibleCharacterCount, 3) << "the space has no quad";
    EXPECT_EQ(info.meshInfo[0].vertexCount, 12);
    const Mesh& mesh = t->canvasRenderer()->mesh();
    // Four characters fit the smallest capacity of 8, and 8 times 4 corners is 32 vertices,
    // although only 12 are used.
    ASSERT_EQ(mesh.vertexCount(), 32) << "lists hold a capacity of whole characters";
    EXPECT_EQ(mesh.uvs[1].size(), mesh.vertices.size()) << "a second four-component UV set";
    EXPECT_FLOAT_EQ(mesh.uvs[0][0].w, 20.0f / 40.0f);
    // Lower left, upper left, upper right, lower right.
    EXPECT_EQ(mesh.vertices[0].x, mesh.vertices[1].x);
    EXPECT_GT(mesh.vertices[1].y, mesh.vertices[0].y);
    EXPECT_GT(mesh.vertices[2].x, mesh.vertices[1].x);
    EXPECT_EQ(mesh.vertices[12], Vector3{}) << "unused vertices are zero";
    EXPECT_EQ(t->canvasRenderer()->texture(), font->atlasTexture());
    EXPECT_EQ(t->canvasRenderer()->GetMaterial(), font->material());
    EXPECT_FALSE(t->havePropertiesChanged());

    t->set_text("Hi");
    engine.Frames(1);
    EXPECT_EQ(t->textInfo().meshInfo[0].vertexCount, 8);
    // Vertex 8 was the first corner of the "1" in the longer text.
    EXPECT_EQ(t->canvasRenderer()->mesh().vertices[8], Vector3{}) << "the quads of the longer text are cleared";
}

TEST_F(SdfTextTest, PaddingRuleFollowsTheStyleAndTheMaterial) {
    Material m(P::DefaultShader());
    m.SetFloat(P::kWeightNormal, 0.0f);
    m.SetFloat(P::kWeightBold, 0.5f);
    m.SetFloat(P::kGradientScale, 10.0f);
    // With a gradient scale of 10, a style length of 0.1 is one texel. Softness 0.1, dilate 0.2
    // and outline 0.1 add up to 4; the bold weight of 0.5 gives 5; an outline of 3 would be 30 but
    // is held at 10. A negative dilate does not take the padding below 0.
    struct Case {
        SdfStyleExtents style;
        bool extra, bold, masking, sdf;
        float padding;
    } cases[] = {
        {{}, false, false, false, true, 0.0f},
        {{.faceSoftness = 0.1f, .faceDilate = 0.2f, .outlineThickness = 0.1f}, false, false, false, true, 4.0f},
        {{.faceDilate = -0.5f}, false, false, false, true, 0.0f},
        {{}, false, true, false, true, 5.0f},
        {{.underlayOffsetX = -0.3f, .underlayOffsetY = 0.1f, .underlaySoftness = 0.2f}, false, false, false, true, 5.0f},
        {{.outlineThickness = 3.0f}, false, false, false, true, 10.0f},
        {{}, true, false, true, true, 5.0f},
        {{.outlineThickness = 0.5f}, false, false, false, false, 0.0f},
        {{.outlineThickness = 0.5f}, true, false, false, false, 4.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GetSdfPadding(m, c.style, c.extra, c.bold, c.masking, c.sdf), c.padding, 1e-4f) << &c - cases;

    m.SetFloat(P::kUnderlayOffsetX, 0.4f);
    // The offset is already 0.4 on the material here; only enabling the keyword lets it through.
    EXPECT_EQ(SdfStyleExtents::FromMaterial(m).underlayOffsetX, 0.0f) << "the underlay counts only while on";
    m.EnableKeyword(P::kKeywordUnderlay);
    EXPECT_EQ(SdfStyleExtents::FromMaterial(m).underlayOffsetX, 0.4f);
    EXPECT_TRUE(IsDistanceFieldMaterial(m));
    EXPECT_FALSE(IsMaskingMaterial(m));
}

TEST_F(SdfTextTest, QuadsShowAsMuchOfTheFieldAsThePaddingAsks) {
    ASSERT_TRUE(font);
    SdfText* plain = Make("O");
    SdfText* wide = Make("O");
    // A copy is changed because the plain text draws with the font asset's own material, which
    // must keep its values.
    auto outlined = Material::Copy(*font->material());
    outlined->SetFloat(P::kOutlineWidth, 0.5f);  // 4.5 texels of a 9-texel gradient
    wide->set_fontSharedMaterial(outlined);
    engine.Frames(1);
    EXPECT_EQ(plain->padding(), 0.0f);
    EXPECT_FLOAT_EQ(wide->padding(), 4.5f);
    auto width = [](SdfText* t) { return t->textInfo().meshInfo[0].vertices[2].x - t->textInfo().meshInfo[0].vertices[0].x; };
    const float unitsPerTexel = 36.0f / 40.0f;
    // The padding is added on both sides: 2 * 4.5 texels * 0.9 units is 8.1 units of extra width.
    EXPECT_NEAR(width(wide) - width(plain), 2 * 4.5f * unitsPerTexel, 1e-3f);
}

TEST_F(SdfTextTest, CharacterArraysAndTheStringForm) {
    SdfText* t = Make("start");
    const std::u16string chars = u"xxHello";
    t->SetCharArray(chars, 2, 5);
    EXPECT_EQ(t->inputSource(), TextInputSources::SetTextArray);
    // No frame has run yet: setting an array fills the processed text at once.
    EXPECT_EQ(t->processedText(), u"Hello");
    EXPECT_EQ(t->text(), "Hello") << "the string follows the array when read";
    engine.Frames(1);
    EXPECT_EQ(t->textInfo().characterCount, 5);
    // Starting at 5 in 7 characters leaves only two.
    t->SetCharArray(chars, 5, 100);  // clipped to the array
    EXPECT_EQ(t->processedText(), u"lo");
    t->set_text("caf\xC3\xA9");
    // A string is parsed at the rebuild, so the frame has to run before the processed text is
    // read. The two UTF-8 bytes of the accented letter become one UTF-16 unit.
    engine.Frames(1);
    EXPECT_EQ(t->processedText(), u"café");
}

TEST_F(SdfTextTest, FloatWriterPadsAndRounds) {
    auto* w = Make<WriterProbe>("");
    // The cases cover padding with zeros, a carry from 9.996 to 10.00, a half rounded away from
    // zero in -2.5, and a sign dropped when the result is zero. 12345678 is below 2^24, so a float
    // holds it exactly.
    struct Case {
        float v;
        int padding, precision;
        const char* out;
    } cases[] = {
        {3.14159f, 0, 2, "3.14"}, {7.0f, 3, 0, "007"},      {-0.004f, 1, 2, "0.00"}, {-2.5f, 0, 0, "-3"},
        {12345678.0f, 0, 0, "12345678"}, {0.5f, 0, 1, "0.5"}, {9.996f, 2, 2, "10.00"}, {0.25f, 0, 0, "0"},
        {NAN, 0, 2, "NaN"},       {-INFINITY, 0, 0, "-Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(w->Write(c.v, c.padding, c.precision), c.out) << c.v;
}

}  // namespace
}  // namespace engine::sdftext
