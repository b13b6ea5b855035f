/*
 * Tests the styled text on a canvas with a real font: placeholder parsing, buffer growth, packed
 * vertex data, padding and the Lua binding. The fixture builds each text inactive, applies its
 * style and then activates it, because the style is packed in Awake. Parsing is observed through a
 * subclass that records the writer's calls, while layout results are read after running a frame.
 * The Lua test drives the component from a script and reads the script's globals back.
 */
#include "ui/text/StyledTextB.h"

#include <gtest/gtest.h>

#include <bit>
#include <tuple>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasRenderer.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"
#include "platform/canvas/RegisterLua.h"
#include "platform/render/RegisterLua.h"
#include "platform/sdftext/RegisterLua.h"
#include "platform/text/RegisterLua.h"
#include "ui/text/RegisterLua.h"

namespace Corvina {
namespace {

using engine::GameObject;

// Records the float writer's calls and writes a marker for each.
struct SpyText : StyledTextB {
    std::vector<std::tuple<float, int, int>> calls;
    // Writes one "#" per number, so parsing is checked apart from digit formatting. Going through
    // the write function also advances the index for the text that follows.
    void AddFloatToTextBackingArray(float value, int padding, int precision, int& at) override {
        calls.emplace_back(value, padding, precision);
        WriteToTextBackingArray(u'#', at);
    }
    std::u16string Backing() const { return {m_TextBackingArray.data(), size_t(m_TextBackingArrayCount)}; }
};

struct StyledTextBTest : ::testing::Test {
    // Declared first, so it exists before the canvas and font are made and is destroyed after
    // them.
    engine::TestEngine engine;
    engine::Canvas* canvas = GameObject::Create("Canvas")->AddComponent<engine::Canvas>();
    std::shared_ptr<engine::sdftext::SdfFontAsset> font =
        engine::sdftext::SdfFontAsset::Create(engine::Font::FromFile(engine::Font::kDefaultFontPath, nullptr), 32);
    template <class T = StyledTextB>
    T* Make(const std::function<void(StyledTextB&)>& style = {}) {
        GameObject* go = engine::CreateUIObject("styled", canvas->gameObject());
        go->SetActive(false);  // fields are set before creation, as a prefab does
        auto* t = go->AddComponent<T>();
        if (style) style(*t);
        t->set_font(font);
        go->SetActive(true);
        engine::RectTransform::Ensure(go)->set_sizeDelta({300, 60});
        return t;
    }
    static std::span<const uint8_t> Bytes(std::string_view s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }
};

TEST_F(StyledTextBTest, PlaceholdersBecomeWriterCalls) {
    auto* t = Make<SpyText>();
    // Each case lists the source, the expected (value, padding, precision) calls and the backing
    // text. The odd ones pin edge behaviour: 9 is no argument digit, so "{9}" copies it and "}"
    // writes argument 0; a lone "}" also writes argument 0; "{8}" writes nothing; the 5 in "{0.5}"
    // is copied as text.
    struct Case {
        const char* source;
        std::vector<std::tuple<float, int, int>> calls;
        std::u16string text;
    } cases[] = {
        {"{0:0.00}", {{1.5f, 1, 2}}, u"#"},
        {"x{1}y", {{2.5f, 0, 0}}, u"x#y"},
        {"{9}", {{1.5f, 0, 0}}, u"9#"},
        {"a}b", {{1.5f, 0, 0}}, u"a#b"},
        {"{0:#,00}", {{1.5f, 2, 0}}, u"#"},
        {"{2:3}", {{3.5f, 0, 3}}, u"#"},
        {"{8} {7}", {{8.5f, 0, 0}}, u" #"},
        {"{0.5}", {{1.5f, 0, 0}}, u"5#"},
        {"Coins: {0:00.0}/{1}", {{1.5f, 2, 1}, {2.5f, 0, 0}}, u"Coins: #/#"},
    };
    for (const Case& c : cases) {
        t->calls.clear();
        t->SetText(std::string_view(c.source), 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8.5f);
        EXPECT_EQ(t->calls, c.calls) << c.source;
        EXPECT_TRUE(t->Backing() == c.text) << c.source;
        EXPECT_EQ(t->inputSource(), engine::sdftext::TextInputSources::SetText);
    }
    // The other arguments take their defaults, and the value reaches the writer unrounded: 12.345
    // with precision 2.
    t->SetText(std::string_view("{0:0.00} coins"), 12.345f);
    EXPECT_EQ(t->calls.back(), std::make_tuple(12.345f, 1, 2));
}

TEST_F(StyledTextBTest, TheFloatWriterFillsFormattedNumbers) {
    auto* t = Make();
    t->SetText(std::string_view("{0:0.00} / {1:000}"), 3.14159f, 7.0f);
    EXPECT_EQ(t->text(), "3.14 / 007");
}

TEST_F(StyledTextBTest, TheBufferGrowsInBlocksAndKeepsOldCharacters) {
    auto* t = Make();
    EXPECT_EQ(t->cText(), nullptr);
    t->SetCText(Bytes(""));
    EXPECT_EQ(t->cText(), nullptr) << "an empty text makes no buffer";
    // Five characters take one block of 8, nine take 16 and seventeen take 24. Shorter texts, even
    // an empty one, keep the size already reached.
    const std::pair<const char*, size_t> growth[] = {
        {"12345", 8}, {"7", 8}, {"123456789", 16}, {"1234567890123456", 16}, {"12345678901234567", 24}, {"", 24}};
    for (auto [s, size] : growth) {
        t->SetCText(Bytes(s));
        ASSERT_TRUE(t->cText());
        EXPECT_EQ(t->cText()->size(), size) << s;
        EXPECT_EQ(t->validCount(), int(std::strlen(s)));
    }
    // The second text overwrites just the first character and leaves 2345 behind it, so readers
    // must stop at validCount.
    t->SetCText(Bytes("12345"));
    t->SetCText(Bytes("7"));
    EXPECT_EQ(std::u16string(t->cText()->data(), 5), u"72345") << "characters after the text stay";
    EXPECT_TRUE(t->isCTextDirty());
    EXPECT_EQ(t->inputSource(), engine::sdftext::TextInputSources::TextString);
    engine.Frames(1);
    EXPECT_EQ(t->processedText(), u"7") << "only the valid characters are laid out";
    EXPECT_EQ(t->textInfo().visibleCharacterCount, 1);
    EXPECT_EQ(t->text(), "7");
    EXPECT_FALSE(t->isCTextDirty());

    const std::u16string wide = u"0123456789";
    t->SetCText(std::span<const char16_t>(wide));
    EXPECT_EQ(t->cText()->size(), 24u);
    EXPECT_EQ(t->validCount(), 10);
    t->set_text("7");
    t->SetCText(Bytes("99"));
    engine.Frames(1);
    t->set_text("7");  // the string form still read "7": it must not count as unchanged
    engine.Frames(1);
    EXPECT_EQ(t->processedText(), u"7");
    t->set_text("abc");
    EXPECT_EQ(std::u16string(t->cText()->data(), 3), u"abc");
    EXPECT_FALSE(t->isCTextDirty());
    EXPECT_EQ(t->text(), "abc");

    // A length of 0 rounds to 0 blocks, so the buffer exists but holds nothing.
    auto* fresh = Make();
    fresh->SetCText(std::span<const char16_t>());
    ASSERT_TRUE(fresh->cText()) << "16-bit characters make an empty buffer";
    EXPECT_EQ(fresh->cText()->size(), 0u);
}

TEST_F(StyledTextBTest, PackedStylesReachTheVerticesBitForBit) {
    auto* plain = Make();  // white face: all four bytes 255, a NaN pattern
    auto* styled = Make([](StyledTextB& s) {
        s.m_faceClr = engine::Color(1, 0.5f, 0, 1);
        s.m_faceSoftness = 0.25f;
        s.m_faceDilate = -0.5f;
        s.m_outlineEnabled = true;
        s.m_outlineThickness = 0.125f;
        s.m_underlayType = StyledTextB::UnderlayType::Inner;
        s.m_underlayDilate = 1.0f;
        s.m_underlayOffsetX = 0.5f;
        s.m_underlayOffsetY = -1.0f;
        s.m_underlaySoftness = 0.75f;
    });
    auto* disabled = Make([](StyledTextB& s) { s.m_outlineThickness = 0.5f; });
    // Colour bytes run red, green, blue, alpha from the top, so opaque black is 0x000000FF and an
    // alpha of 0.5 becomes 0x80. Type None is stored as 0.5, which is 0x3800 as a half float.
    EXPECT_EQ(plain->faceParamBits(), (std::array<uint32_t, 2>{0xFFFFFFFFu, 0x00000000u}));
    EXPECT_EQ(plain->outlineParamBits(), (std::array<uint32_t, 2>{0x000000FFu, 0u}));
    EXPECT_EQ(plain->underlayParamBits(), (std::array<uint32_t, 4>{0x00000080u, 0x38000000u, 0u, 0u}));
    // The colour bytes are 255, 128, 0 and 255; as half floats, softness 0.25 is 0x3400 and dilate
    // -0.5 is 0xB800.
    EXPECT_EQ(styled->faceParamBits(), (std::array<uint32_t, 2>{0xFF8000FFu, 0x3400B800u}));
    EXPECT_EQ(styled->outlineParamBits()[1], std::bit_cast<uint32_t>(0.125f));
    // Inner is stored as 2.5, or 0x4100, beside a dilate of 1.0, or 0x3C00. The offsets 0.5 and
    // -1.0 give 0x3800 and 0xBC00.
    EXPECT_EQ(styled->underlayParamBits(), (std::array<uint32_t, 4>{0x00000080u, 0x41003C00u, 0x3800BC00u,
                                                                    std::bit_cast<uint32_t>(0.75f)}));
    EXPECT_EQ(disabled->outlineParamBits()[1], 0u) << "a disabled outline packs no thickness";
    // Awake ORs the flags in, so three texts on one canvas leave the same value as one.
    EXPECT_EQ(canvas->additionalShaderChannels, 27);

    plain->set_text("Hi");
    styled->set_text("Hi");
    engine.Frames(1);
    for (StyledTextB* t : std::vector<StyledTextB*>{plain, styled}) {
        const engine::Mesh& mesh = t->canvasRenderer()->mesh();
        ASSERT_GT(mesh.vertexCount(), 0);
        ASSERT_EQ(mesh.uvs[2].size(), mesh.vertices.size());
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            // Compared as integers, because a NaN never equals itself as a float.
            EXPECT_EQ(std::bit_cast<uint32_t>(mesh.uvs[0][i].z), t->faceParamBits()[0]);
            EXPECT_EQ(std::bit_cast<uint32_t>(mesh.uvs[0][i].w), t->faceParamBits()[1]);
            EXPECT_EQ(std::bit_cast<uint32_t>(mesh.uvs[1][i].z), t->outlineParamBits()[0]);
            EXPECT_EQ(std::bit_cast<uint32_t>(mesh.uvs[1][i].w), t->outlineParamBits()[1]);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(std::bit_cast<uint32_t>((&mesh.uvs[2][i].x)[k]), t->underlayParamBits()[size_t(k)]);
        }
        EXPECT_GT(mesh.uvs[0][1].y, mesh.uvs[0][0].y) << "atlas coordinates stay the package's";
    }
}

TEST_F(StyledTextBTest, PaddingUsesTheComponentsStyle) {
    auto* t = Make([](StyledTextB& s) {
        s.m_faceDilate = 0.2f;
        s.m_outlineThickness = 0.2f;
        s.m_underlayOffsetX = 0.9f;
    });
    // A copy, so the font's own material keeps its values.
    auto mat = engine::Material::Copy(*font->material());
    mat->SetFloat("_OutlineWidth", 1.0f);  // the material's own values do not count
    EXPECT_NEAR(t->GetPaddingForMaterial(*mat), 9.0f * 0.4f, 1e-4f);
    t->m_underlayEnabled = true;
    // The offset of 0.9 takes part once the underlay is on, raising the expected factor from 0.4
    // to 0.9.
    EXPECT_NEAR(t->GetPaddingForMaterial(*mat), 9.0f * 0.9f, 1e-4f) << "the underlay counts while enabled";
    EXPECT_NEAR(t->padding(), 9.0f * 0.9f, 1e-4f);
    t->set_fontSharedMaterial(nullptr);
    t->set_font(nullptr);
    EXPECT_EQ(t->GetPaddingForMaterial(), 0.0f) << "no material, no padding";
}

TEST_F(StyledTextBTest, LuaSetsTheTextFromItsStringsBytes) {
    // The registry outlives a single test run, so the classes are registered once even if the test
    // is repeated. The styled text goes last, after the base classes it needs.
    static bool exposed = false;
    auto& r = lua::Registry::Get();
    if (!exposed) {
        exposed = true;
        lua::RegisterEngineLua(r);
        engine::RegisterRenderLua(r);
        engine::RegisterTextLua(r);
        engine::RegisterCanvasLua(r);
        engine::sdftext::RegisterSdfTextLua(r);
        RegisterUiTextLua(r);
    }
    auto* t = Make();
    auto env = lua::Env::Create();
    env->Globals().Set("label", static_cast<engine::Object*>(t));
    // Eight bytes fill one block exactly, and the number 42 arrives as text. A formatted call and
    // a plain assignment follow. The last call passes a table and must raise an error, which pcall
    // turns into false.
    env->DoChunk(R"(
        local s = "12345678"
        label:SetCText_NOGC(s)
        valid = label.m_validCount
        label:SetCText_NOGC(42)
        asNumber = label.text
        label:SetText("{0:0.0} x {1}", 2.25, 3)
        formatted = label.text
        label.text = "plain"
        plain, dirty, block = label.text, label.m_isCTextDirty, StyledTextB.s_blockSize
        ok = pcall(function() label:SetCText_NOGC({}) end)
    )", "styled", lua::Table());
    auto g = env->Globals();
    EXPECT_EQ(g.Get<int>("valid"), 8);
    EXPECT_EQ(g.Get<std::string>("asNumber"), "42");
    // With one decimal 2.25 is rounded up to 2.3, and "{1}" without a format prints 3 with no
    // decimals.
    EXPECT_EQ(g.Get<std::string>("formatted"), "2.3 x 3");
    EXPECT_EQ(g.Get<std::string>("plain"), "plain");
    EXPECT_FALSE(g.Get<bool>("dirty"));
    EXPECT_EQ(g.Get<int>("block"), 8);
    EXPECT_FALSE(g.Get<bool>("ok")) << "a table is no text";
    env->Dispose();
}

}  // namespace
}  // namespace Corvina
