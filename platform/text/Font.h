#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Vector2.h"
#include "platform/text/GlyphAtlas.h"

namespace engine {

// How glyphs are rasterised into an atlas: anti-aliased coverage (legacy UI
// text) or a signed distance field (the distance-field text).
enum class GlyphRenderMode { Coverage = 0, DistanceField = 1 };

// One glyph as laid out and where its texels are. Box values are pixels relative
// to the pen on the baseline, y up.
struct CharacterInfo {
    char32_t index = 0;
    int size = 0;
    float advance = 0.0f;
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
    Vector2 uvBottomLeft, uvTopRight;
};

// Vertical metrics of a face at one pixel size.
struct FaceMetrics {
    float ascent = 0.0f;      // baseline to the top of the tallest glyphs, > 0
    float descent = 0.0f;     // baseline to the lowest glyph bottom, <= 0
    float lineHeight = 0.0f;  // baseline to baseline
};

// A TrueType or OpenType font read by FreeType from its file bytes, rasterising
// glyphs on demand into one atlas per render mode. The atlas textures are what
// texts draw with; when one grows, the texture-rebuilt listeners run so that
// texts laid out before rebuild. Main thread only.
class Font : public Object {
public:
    ~Font() override;

    // A font from a font file's bytes (kept by the font); null with *error set
    // when FreeType cannot read them.
    static std::shared_ptr<Font> FromMemory(std::string name, std::vector<uint8_t> bytes, std::string* error);
    // The same from a file on disk.
    static std::shared_ptr<Font> FromFile(const std::string& path, std::string* error);
    // The engine's built-in font (DejaVu Sans from the fonts-dejavu-core package),
    // loaded once; null, with an engine error line the first time, when missing.
    static std::shared_ptr<Font> GetDefault();
    // Where the built-in font is read from.
    static const char* kDefaultFontPath;

    // Pixel sizes a glyph may be rasterised at; others are clamped into range.
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 512;
    // Spread of distance-field glyphs in texels on each side of the outline.
    static constexpr int kDistanceSpread = 8;

    // True when the face maps c to a glyph.
    bool HasCharacter(char32_t c) const;
    FaceMetrics GetMetrics(int size) const;
    // The glyph of c at size (clamped), rasterised into the mode's atlas on first
    // use. False for a character the face lacks (out is then the missing glyph's
    // box without texels) or when the atlas is full.
    bool GetCharacterInfo(char32_t c, int size, CharacterInfo& out, GlyphRenderMode mode = GlyphRenderMode::Coverage);

    // The atlas texture of a mode (made on first use).
    const std::shared_ptr<Texture2D>& texture(GlyphRenderMode mode = GlyphRenderMode::Coverage);
    // Growths of the mode's atlas so far.
    uint32_t atlasVersion(GlyphRenderMode mode = GlyphRenderMode::Coverage) const;

    // Runs f after any atlas of this font grew. Returns an id for removal.
    int AddTextureRebuiltListener(std::function<void()> f);
    void RemoveTextureRebuiltListener(int id);

    std::string familyName() const;

protected:
    void OnDestroyObject() override;

private:
    Font() = default;
    struct Glyph {
        CharacterInfo info;
        GlyphAtlas::Slot slot;
        bool found = false;
    };
    struct Atlas {
        std::unique_ptr<GlyphAtlas> atlas;
        std::unordered_map<uint64_t, Glyph> glyphs;
    };
    bool SetSize(int size) const;
    Atlas& AtlasFor(GlyphRenderMode mode);
    void FillUV(const Atlas& a, Glyph& g) const;

    struct FreeTypeState;
    std::unique_ptr<FreeTypeState> ft_;
    std::vector<uint8_t> bytes_;
    Atlas atlases_[2];
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextListenerId_ = 1;
};

}  // namespace engine
