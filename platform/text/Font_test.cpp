/*
 * Checks fonts and glyph atlases against the real DejaVu face, which must be installed at the
 * default path. The font tests load their own instance, so atlas sizes and versions start fresh in
 * each. Peak links the reported UVs to the stored texels, which shows that a glyph's box really
 * points at its ink. The atlas test needs no font and feeds small hand-written bitmaps to Add.
 */
#include "platform/text/Font.h"
#include "platform/text/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace engine {
namespace {

// Loads a new font instead of using GetDefault, whose shared atlases would carry glyphs from one
// test to the next. A failure is reported here and null returned, so callers assert before using
// it.
std::shared_ptr<Font> Dejavu() {
    std::string error;
    auto f = Font::FromFile(Font::kDefaultFontPath, &error);
    EXPECT_TRUE(f) << error;
    return f;
}

// The largest texel inside a glyph's atlas rectangle.
int Peak(Font& f, const CharacterInfo& ci, GlyphRenderMode mode) {
    const auto& tex = f.texture(mode);
    // Turns UVs back into texel indices, with 0.5 added so that truncation rounds to the nearest:
    // 33 / 256 comes back as 33. The UVs must match the current atlas size, because ones taken
    // before a growth would select other rows.
    const int x0 = int(ci.uvBottomLeft.x * tex->width() + 0.5f), x1 = int(ci.uvTopRight.x * tex->width() + 0.5f);
    const int y0 = int(ci.uvBottomLeft.y * tex->height() + 0.5f), y1 = int(ci.uvTopRight.y * tex->height() + 0.5f);
    int peak = 0;
    auto data = tex->deviceData();
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) peak = std::max<int>(peak, data[size_t(y) * tex->width() + x]);
    return peak;
}

// Covers three ways to fail: bytes FreeType rejects, no bytes at all, and a path that cannot be
// opened.
TEST(FontTest, RejectsBytesThatAreNoFont) {
    std::string error;
    EXPECT_FALSE(Font::FromMemory("junk", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Font::FromMemory("empty", {}, &error));
    EXPECT_FALSE(Font::FromFile("/nonexistent/font.ttf", &error));
}

TEST(FontTest, GlyphsAreRasterisedIntoTheAtlasWithTheirBoxes) {
    auto f = Dejavu();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->familyName(), "DejaVu Sans");
    const FaceMetrics m = f->GetMetrics(32);
    EXPECT_GT(m.ascent, 20.0f);
    EXPECT_LT(m.descent, 0.0f);
    // Holds for a face with almost no extra gap between lines, as this one has.
    EXPECT_NEAR(m.lineHeight, m.ascent - m.descent, 2.0f);

    // One glyph on the baseline, one reaching below it and one without ink cover the different box
    // shapes.
    CharacterInfo a, g, space;
    ASSERT_TRUE(f->GetCharacterInfo(U'A', 32, a));
    ASSERT_TRUE(f->GetCharacterInfo(U'g', 32, g));
    ASSERT_TRUE(f->GetCharacterInfo(U' ', 32, space));
    EXPECT_GT(a.maxX - a.minX, 15.0f);
    EXPECT_NEAR(a.minY, 0.0f, 1.0f) << "capitals sit on the baseline";
    EXPECT_LT(g.minY, -3.0f) << "a descender reaches below it";
    EXPECT_GT(space.advance, 5.0f);
    EXPECT_EQ(space.maxX - space.minX, 0.0f) << "whitespace has no texels";
    EXPECT_GT(Peak(*f, a, GlyphRenderMode::Coverage), 200) << "the glyph's texels are inked";

    CharacterInfo again;
    f->GetCharacterInfo(U'A', 32, again);
    // Equal UVs also rely on the atlas not having grown between the two requests.
    EXPECT_EQ(again.uvBottomLeft, a.uvBottomLeft) << "a second request reuses the packed glyph";

    CharacterInfo missing;
    // The call returns false although the missing glyph is still rendered, so the result is what
    // tells a caller the character is absent.
    EXPECT_FALSE(f->GetCharacterInfo(0xE000, 32, missing)) << "private-use code points are not in the face";
    EXPECT_FALSE(f->HasCharacter(0xE000));
    EXPECT_TRUE(f->HasCharacter(U'A'));
}

TEST(FontTest, DistanceFieldGlyphsCarryTheirSpread) {
    auto f = Dejavu();
    ASSERT_TRUE(f);
    CharacterInfo cov, sdf;
    f->GetCharacterInfo(U'O', 48, cov, GlyphRenderMode::Coverage);
    f->GetCharacterInfo(U'O', 48, sdf, GlyphRenderMode::DistanceField);
    // The field adds 8 texels on the left and 8 on the right, so its box is about 16 wider. The
    // tolerance allows for rounding of the two outlines.
    EXPECT_NEAR((sdf.maxX - sdf.minX) - (cov.maxX - cov.minX), 2.0f * Font::kDistanceSpread, 2.0f);
    EXPECT_NE(f->texture(GlyphRenderMode::Coverage), f->texture(GlyphRenderMode::DistanceField));
    EXPECT_GT(Peak(*f, sdf, GlyphRenderMode::DistanceField), 128) << "inside the outline reads above the edge value";
}

TEST(FontTest, AGrowingAtlasKeepsItsGlyphsAndTellsItsListeners) {
    auto f = Dejavu();
    ASSERT_TRUE(f);
    int rebuilt = 0;
    const int id = f->AddTextureRebuiltListener([&] { ++rebuilt; });
    CharacterInfo first;
    f->GetCharacterInfo(U'W', 120, first);
    // Measured before the loop, while the UVs in first still fit the atlas height.
    const int firstPeak = Peak(*f, first, GlyphRenderMode::Coverage);
    const int heightBefore = f->texture()->height();
    // The capitals at 120 pixels do not fit the starting 256 x 256 texture, so packing them forces
    // growth. 'W' is already cached and is not packed twice.
    for (char32_t c = U'A'; c <= U'Z'; ++c) {
        CharacterInfo ci;
        f->GetCharacterInfo(c, 120, ci);
    }
    EXPECT_GT(f->texture()->height(), heightBefore);
    EXPECT_GT(rebuilt, 0);
    // Listeners run once per Add that grew the atlas, however often it doubled. The counts agree
    // because one doubling is enough for a glyph of this size.
    EXPECT_EQ(f->atlasVersion(), uint32_t(rebuilt));
    CharacterInfo moved;
    f->GetCharacterInfo(U'W', 120, moved);
    EXPECT_LT(moved.uvTopRight.y, first.uvTopRight.y) << "a taller atlas maps the same texels to smaller v";
    EXPECT_EQ(Peak(*f, moved, GlyphRenderMode::Coverage), firstPeak) << "texels survive the growth";
    f->RemoveTextureRebuiltListener(id);
}

// Both bitmaps hold the same picture, so they must give the same texels. Each takes a 4 x 3 cell
// with its gutter, and the second lands beside the first on the same shelf.
TEST(GlyphAtlasTest, RowsLandTopDownWhateverThePitch) {
    GlyphAtlas atlas(16, 16);
    const uint8_t down[] = {1, 2, 3, 4, 5, 6};  // top row 1 2 3, bottom row 4 5 6
    const uint8_t up[] = {4, 5, 6, 1, 2, 3};    // the same bitmap stored bottom first
    auto a = atlas.Add(3, 2, down, 3);
    auto b = atlas.Add(3, 2, up, -3);
    ASSERT_TRUE(a && b);
    auto data = atlas.texture()->deviceData();
    for (auto s : {*a, *b}) {
        // Slots count rows from the bottom, so the top row of a bitmap two rows high is at y + 1.
        EXPECT_EQ(data[size_t(s.y + 1) * 16 + s.x], 1) << "the top row is the higher texture row";
        EXPECT_EQ(data[size_t(s.y) * 16 + s.x + 2], 6);
    }
    // Growth only adds height, so a bitmap that is too wide is refused at once.
    EXPECT_FALSE(atlas.Add(40, 2, down, 3)) << "wider than the atlas";
}

}  // namespace
}  // namespace engine
