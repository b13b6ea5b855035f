/*
 * Lays out short strings with the default font and checks the quads and lines that come back.
 * Expected positions are worked out from the font's own metrics at size 20, so the numbers follow
 * whatever font is loaded. The settings keep the default pivot of (0.5, 0.5), which puts the
 * rectangle from minus half to plus half of its extents, with y growing upwards. Each test reuses
 * one generator, and a new Populate replaces the former result, so a value needed later is copied
 * first.
 */
#include "platform/text/TextGenerator.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The settings carry only a raw pointer, so the fixture's shared pointer has to keep the font
// alive during the test. A failed load leaves it null, which is why the tests assert it before
// use.
struct TextGeneratorTest : ::testing::Test {
    std::shared_ptr<Font> font = Font::FromFile(Font::kDefaultFontPath, nullptr);
    TextGenerator gen;
    TextGenerationSettings Settings(Vector2 extents) {
        TextGenerationSettings s;
        s.font = font.get();
        s.fontSize = 20;
        s.generationExtents = extents;
        return s;
    }
    // Left edge of the first inked quad, right edge of the last.
    std::pair<float, float> InkSpan() const {
        // The limits start inverted, so a result with no inked quad comes back with its left above
        // its right.
        float lo = 1e9f, hi = -1e9f;
        for (auto& q : gen.quads())
            if (q.xMax > q.xMin) lo = std::min(lo, q.xMin), hi = std::max(hi, q.xMax);
        return {lo, hi};
    }
};

TEST_F(TextGeneratorTest, EveryAnchorPlacesTheLineInTheRectangle) {
    ASSERT_TRUE(font);
    struct Case {
        TextAnchor anchor;
        int column, row;  // 0 left/upper, 1 centre/middle, 2 right/lower
    } cases[] = {
        {TextAnchor::UpperLeft, 0, 0},   {TextAnchor::UpperCenter, 1, 0}, {TextAnchor::UpperRight, 2, 0},
        {TextAnchor::MiddleLeft, 0, 1},  {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::MiddleRight, 2, 1},
        {TextAnchor::LowerLeft, 0, 2},   {TextAnchor::LowerCenter, 1, 2}, {TextAnchor::LowerRight, 2, 2},
    };
    const FaceMetrics m = font->GetMetrics(20);
    for (const Case& c : cases) {
        auto s = Settings({200, 100});
        s.textAnchor = c.anchor;
        ASSERT_TRUE(gen.Populate(u"Mix", s));
        ASSERT_EQ(gen.lines().size(), 1u);
        const TextLineInfo line = gen.lines()[0];
        const float left = c.column == 0 ? -100.0f : c.column == 1 ? -line.width / 2 : 100.0f - line.width;
        // A single line is ascent - descent tall, without any line gap, so a centred block's top
        // lies half of that above 0.
        const float top = c.row == 0 ? 50.0f : c.row == 1 ? (m.ascent - m.descent) / 2 : -50.0f + (m.ascent - m.descent);
        // The quad begins at the ink, not at the pen, so the letter's side bearing needs a loose
        // tolerance; the baseline has none and is held to 0.01.
        EXPECT_NEAR(gen.quads()[0].xMin, left + 1.0f, 2.0f) << int(c.anchor);
        EXPECT_NEAR(line.baseline, top - m.ascent, 0.01f) << int(c.anchor);
    }
}

TEST_F(TextGeneratorTest, WrappingBreaksAfterTheLastSpaceThatFits) {
    ASSERT_TRUE(font);
    CharacterInfo w, space;
    font->GetCharacterInfo(U'w', 20, w);
    font->GetCharacterInfo(U' ', 20, space);
    // Room for "www www" but not "www www www".
    auto s = Settings({w.advance * 9, 200});
    // Three words need nine letters plus two spaces, which is more than nine advances, while two
    // words need only six letters and one space.
    ASSERT_TRUE(gen.Populate(u"www www www", s));
    ASSERT_EQ(gen.lines().size(), 2u);
    // Units 0 to 7 are "www www ": the space at the break stays on the first line.
    EXPECT_EQ(gen.lines()[1].startCharIdx, 8);
    EXPECT_EQ(gen.characterCount(), 11) << "one quad per character, spaces included";
    EXPECT_NEAR(gen.lines()[0].width, w.advance * 6 + space.advance, 0.01f) << "the trailing space does not count";
    EXPECT_LT(gen.lines()[1].baseline, gen.lines()[0].baseline);

    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    gen.Populate(u"www www www", s);
    EXPECT_EQ(gen.lines().size(), 1u);
    // The upper left anchor starts the line at -4.5 advances and it runs for more than nine, so
    // its end passes the edge at 4.5.
    EXPECT_GT(InkSpan().second, s.generationExtents.x / 2) << "overflowing text runs past the right edge";

    s.horizontalOverflow = HorizontalWrapMode::Wrap;
    // Four letters fit in 4.5 advances, so ten split as 4, 4 and 2, and the lines start at 0, 4
    // and 8.
    s.generationExtents.x = w.advance * 4.5f;
    gen.Populate(u"wwwwwwwwww", s);
    ASSERT_EQ(gen.lines().size(), 3u) << "a word longer than the line breaks between characters";
    EXPECT_EQ(gen.lines()[1].startCharIdx, 4);
}

TEST_F(TextGeneratorTest, LineFeedsSpacingAndTruncation) {
    ASSERT_TRUE(font);
    const FaceMetrics m = font->GetMetrics(20);
    auto s = Settings({300, 1000});
    gen.Populate(u"a\nb\nc", s);
    ASSERT_EQ(gen.lines().size(), 3u);
    EXPECT_EQ(gen.characterCount(), 5) << "line feeds get empty quads";
    EXPECT_EQ(gen.quads()[1].xMax, gen.quads()[1].xMin);
    EXPECT_NEAR(gen.lines()[0].baseline - gen.lines()[1].baseline, m.lineHeight, 0.01f);
    s.lineSpacing = 2.0f;
    gen.Populate(u"a\nb\nc", s);
    EXPECT_NEAR(gen.lines()[0].baseline - gen.lines()[1].baseline, 2 * m.lineHeight, 0.01f);

    s.lineSpacing = 1.0f;
    // Lines after the first each add one line height, so a second needs 1 and a third needs 2 of
    // the 1.5 available.
    s.generationExtents.y = (m.ascent - m.descent) + m.lineHeight * 1.5f;  // two lines fit
    gen.Populate(u"a\nb\nc", s);
    EXPECT_EQ(gen.lines().size(), 2u);
    // The line feed that ends the second line belongs to it, so "a", feed, "b", feed remain.
    EXPECT_EQ(gen.characterCount(), 4) << "characters of dropped lines draw nothing";
    s.verticalOverflow = VerticalWrapMode::Overflow;
    gen.Populate(u"a\nb\nc", s);
    EXPECT_EQ(gen.lines().size(), 3u);

    gen.Populate(u"a\n", s);
    EXPECT_EQ(gen.lines().size(), 2u) << "a trailing line feed opens an empty line";
    gen.Populate(u"", s);
    EXPECT_EQ(gen.characterCount(), 0);
}

TEST_F(TextGeneratorTest, ScaleFactorRasterisesLargerAndKeepsUnits) {
    ASSERT_TRUE(font);
    auto s = Settings({400, 100});
    gen.Populate(u"H", s);
    const GlyphQuad one = gen.quads()[0];
    // The glyph is now rasterised at 40 pixels but its box stays in units, so only pixel rounding
    // may change the height.
    s.scaleFactor = 2.0f;
    gen.Populate(u"H", s);
    const GlyphQuad two = gen.quads()[0];
    EXPECT_NEAR(two.yMax - two.yMin, one.yMax - one.yMin, 1.0f);
    EXPECT_GT(two.uvMax.x - two.uvMin.x, (one.uvMax.x - one.uvMin.x) * 1.5f) << "twice the texels";

    gen.Populate(u"\U0001F600x", s);
    ASSERT_EQ(gen.characterCount(), 3) << "a surrogate pair keeps one quad per unit";
    // Unit 1 is the second half of the pair, which keeps later quads at the index of their own
    // unit.
    EXPECT_EQ(gen.quads()[1].xMax, gen.quads()[1].xMin);
    EXPECT_FALSE(gen.Populate(u"x", TextGenerationSettings{}));
}

}  // namespace
}  // namespace engine
