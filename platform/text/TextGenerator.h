#pragma once
#include <string_view>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/text/Font.h"
#include "platform/text/TextEnums.h"

namespace engine {

struct TextGenerationSettings {
    Font* font = nullptr;
    float fontSize = 14.0f;  // units
    float lineSpacing = 1.0f;  // times the font's line height
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    Vector2 generationExtents;        // the rectangle's size
    Vector2 pivot{0.5f, 0.5f};        // the origin of the output, normalised in the rectangle
    float scaleFactor = 1.0f;         // device pixels per unit: glyphs are rasterised at fontSize * this
    GlyphRenderMode renderMode = GlyphRenderMode::Coverage;
    // Pixel size glyphs are rasterised at and scaled from to fontSize * scaleFactor
    // (distance fields sample one size for all); 0 rasterises at that size itself.
    int rasterSize = 0;
};

// One character's box and texture rectangle, in units relative to the pivot.
// Whitespace and line feeds have an empty box at the pen.
struct GlyphQuad {
    float xMin = 0.0f, yMin = 0.0f, xMax = 0.0f, yMax = 0.0f;
    Vector2 uvMin, uvMax;
};

struct TextLineInfo {
    int startCharIdx = 0;  // first UTF-16 unit of the line
    float width = 0.0f;    // advance of the line without trailing spaces, units
    float baseline = 0.0f; // y of the baseline, units
};

// Lays text out as one quad per UTF-16 unit of every line kept: lines break at
// line feeds and, when wrapping, after the last space that fits (or before the
// character that does not fit, for a word longer than the line); each line is
// aligned in the rectangle by the anchor, the block of lines vertically. A
// surrogate pair draws on its first unit; its second gets an empty box. Markup is
// not interpreted: tags are drawn as written. Reuses its lists: laying out again
// allocates nothing once they have grown.
class TextGenerator {
public:
    // False (and no quads) without a font.
    bool Populate(std::u16string_view text, const TextGenerationSettings& settings);
    const std::vector<GlyphQuad>& quads() const { return quads_; }
    const std::vector<TextLineInfo>& lines() const { return lines_; }
    // Characters laid out (the quads' count).
    int characterCount() const { return static_cast<int>(quads_.size()); }

private:
    struct Placed {
        CharacterInfo info;
        bool hasGlyph = false;
        bool isSpace = false;
        bool isLineFeed = false;
    };
    void MeasureCharacters(std::u16string_view text, int size, const TextGenerationSettings& s);
    struct Line {
        int start, end;
        float width;
    };
    std::vector<Placed> chars_;
    std::vector<Line> breaks_;
    std::vector<GlyphQuad> quads_;
    std::vector<TextLineInfo> lines_;
};

}  // namespace engine
