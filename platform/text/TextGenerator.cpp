/*
 * Lays out UTF-16 text as positioned glyph quads. Populate picks a raster size, has
 * MeasureCharacters fill chars_, breaks the text into breaks_, and then places the lines that fit
 * into lines_ and quads_. Measuring and breaking work in raster pixels, and the division by scale
 * at the end gives the caller's units. Entries in chars_ and quads_ follow the UTF-16 units of the
 * text, so a unit's index finds its quad as long as its line was kept.
 */
#include "platform/text/TextGenerator.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
// These characters allow a break after them. 0x3000 is the ideographic space.
bool IsHorizontalSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }
}  // namespace

// Needs chars_ already sized to the text. It can run repeatedly, since each entry is reset before
// it is filled.
void TextGenerator::MeasureCharacters(std::u16string_view text, int size, const TextGenerationSettings& s) {
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        Placed& p = chars_[i];
        p = Placed{};
        if (IsLowSurrogate(text[i]) && i > 0 && IsHighSurrogate(text[i - 1])) continue;  // drawn by its first unit
        // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600.
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
            c = 0x10000 + ((char32_t(text[i]) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
        p.isLineFeed = c == U'\n';
        p.isSpace = IsHorizontalSpace(c);
        // Line feeds and carriage returns get no glyph and no advance, but only the line feed ends
        // a line.
        if (p.isLineFeed || c == U'\r') continue;
        // The result is not needed: for a character the face lacks, info holds the missing glyph's
        // box, and that is drawn.
        s.font->GetCharacterInfo(c, size, p.info, s.renderMode);
        p.hasGlyph = true;
    }
}

// False means only that there is no font. An unusable font size returns true with empty results.
bool TextGenerator::Populate(std::u16string_view text, const TextGenerationSettings& s) {
    quads_.clear();
    lines_.clear();
    chars_.clear();
    breaks_.clear();
    if (!s.font) return false;
    // Written as a negated comparison so that NaN is caught as well.
    if (!(s.fontSize > 0.0f) || !std::isfinite(s.fontSize)) return true;  // nothing to draw
    float scale = s.scaleFactor > 0.0f && std::isfinite(s.scaleFactor) ? s.scaleFactor : 1.0f;
    const float target = std::clamp(std::round(s.fontSize * scale), float(Font::kMinSize),
                                    float(Font::kMaxSize));
    const int size = s.rasterSize > 0 ? std::clamp(s.rasterSize, Font::kMinSize, Font::kMaxSize) : static_cast<int>(target);
    // From here on lengths are raster pixels until the quads are written: scale
    // turns them into units.
    if (s.rasterSize > 0) scale = static_cast<float>(size) / s.fontSize;
    const float width = s.generationExtents.x * scale, height = s.generationExtents.y * scale;
    const FaceMetrics metrics = s.font->GetMetrics(size);

    chars_.resize(text.size());
    // A glyph rasterised late may grow the atlas and move the coordinates of those
    // before it: measure again (from the cache) until the atlas holds still.
    for (int pass = 0; pass < 8; ++pass) {
        // Read before measuring, so that growth during the pass shows as a difference.
        const uint32_t version = s.font->atlasVersion(s.renderMode);
        MeasureCharacters(text, size, s);
        if (s.font->atlasVersion(s.renderMode) == version) break;
    }

    // Line breaks: greedy, breaking after the last space of a line that overflows.
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    const int n = static_cast<int>(chars_.size());
    int start = 0;
    // Running up to and including n gives empty text one line, and text ending in a line feed an
    // empty last line.
    while (start <= n) {
        float pen = 0.0f, visible = 0.0f;
        int breakAt = -1;       // first unit of the next line when breaking at the last space
        float widthAtBreak = 0.0f;
        int i = start;
        int end = n, next = n + 1;
        for (; i < n; ++i) {
            const Placed& p = chars_[i];
            if (p.isLineFeed) {
                end = i + 1;
                next = i + 1;
                break;
            }
            // Uses the ink edge when it reaches past the advance, so an overhanging glyph also
            // counts as too wide.
            const float right = pen + std::max(p.info.advance, p.info.maxX);
            // Spaces may hang over the edge without causing a break. Requiring i > start puts at
            // least one unit on a line, so even a zero width makes progress.
            if (wrap && !p.isSpace && right > width + 0.01f && i > start) {
                // With advances of 10, no overhang and width 45, "ab cd" overflows at d. The line
                // ends after the space with visible width 20, and "cd" starts the next. Without a
                // space the line breaks right before the overflowing unit.
                if (breakAt > start) {
                    end = next = breakAt;
                    visible = widthAtBreak;
                } else {
                    end = next = i;
                }
                break;
            }
            pen += p.info.advance;
            if (p.isSpace) {
                breakAt = i + 1;
                widthAtBreak = visible;
            } else {
                visible = pen;
            }
        }
        if (i == n) {
            end = n;
            next = n + 1;
        }
        breaks_.push_back({start, end, visible});
        start = next;
    }

    const float step = metrics.lineHeight * s.lineSpacing;
    const float lineBox = metrics.ascent - metrics.descent;
    size_t kept = breaks_.size();
    // Counts the lines that fit whole: with lineBox 20, step 24 and height 70, three lines need 68
    // and a fourth would need 92, so 3 are kept. A height below lineBox keeps none.
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        kept = 0;
        while (kept < breaks_.size() && lineBox + std::fabs(step) * float(kept) <= height + 0.01f) ++kept;
    }
    const float blockHeight = kept ? lineBox + std::fabs(step) * float(kept - 1) : 0.0f;
    const int anchor = static_cast<int>(s.textAnchor);
    // Anchors are numbered row by row, so 5 (MiddleRight) is column 2, row 1. Values outside 0 to
    // 8 fall back to the upper left.
    const int column = anchor >= 0 && anchor <= 8 ? anchor % 3 : 0;
    const int row = anchor >= 0 && anchor <= 8 ? anchor / 3 : 0;
    // The pivot is the origin: pivot 0.5 with width 200 puts the left edge at -100.
    const float xMin = -s.pivot.x * width, yMax = (1.0f - s.pivot.y) * height;
    // For height 100, yMax 50 and a block of 68, the top is 50 in the upper row, 34 in the middle
    // and 18 in the lower.
    const float top = row == 0 ? yMax : row == 1 ? yMax - (height - blockHeight) / 2.0f : yMax - height + blockHeight;

    for (size_t li = 0; li < kept; ++li) {
        const Line& line = breaks_[li];
        const float baseline = top - metrics.ascent - step * float(li);
        // line.width leaves out trailing spaces, so they do not shift centred or right-aligned
        // text.
        float pen = column == 0 ? xMin : column == 1 ? xMin + (width - line.width) / 2.0f : xMin + width - line.width;
        lines_.push_back({line.start, line.width / scale, baseline / scale});
        for (int i = line.start; i < line.end; ++i) {
            const Placed& p = chars_[i];
            GlyphQuad q;
            if (p.hasGlyph && p.info.maxX > p.info.minX) {
                q.xMin = (pen + p.info.minX) / scale;
                q.xMax = (pen + p.info.maxX) / scale;
                q.yMin = (baseline + p.info.minY) / scale;
                q.yMax = (baseline + p.info.maxY) / scale;
                q.uvMin = p.info.uvBottomLeft;
                q.uvMax = p.info.uvTopRight;
            } else {
                // Units without ink still get a zero-size quad at the pen, which keeps quad and
                // text indices in step.
                q.xMin = q.xMax = pen / scale;
                q.yMin = q.yMax = baseline / scale;
            }
            quads_.push_back(q);
            pen += p.info.advance;
        }
    }
    return true;
}

}  // namespace engine
