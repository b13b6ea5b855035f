#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/render/Texture2D.h"

namespace engine {

// One 8-bit texture that rasterised glyphs are packed into, shelf by shelf.
// Usage: auto slot = atlas.Add(w, h, rows, pitch); uv = slot->x / atlas.width().
// A full atlas doubles its height (up to maxSize) keeping every glyph's texels
// where they were; its normalised coordinates change then, so growth bumps
// version(). Main thread only.
class GlyphAtlas {
public:
    // A size x size Alpha8 texture that may grow to size x maxSize.
    explicit GlyphAtlas(int size = 256, int maxSize = 4096);
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Texels of one packed glyph, y counted from the bottom row.
    struct Slot {
        int x = 0, y = 0, width = 0, height = 0;
    };

    // Copies a width x height bitmap laid out as FreeType does (pitch bytes from
    // one row down to the next; negative when the rows lie bottom first in
    // memory) into free space. Nothing when it does not fit even at the largest size.
    std::optional<Slot> Add(int width, int height, const uint8_t* rows, int pitch);

    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    int width() const { return texture_->width(); }
    int height() const { return texture_->height(); }
    // Counts the growths: normalised coordinates taken before a change are stale.
    uint32_t version() const { return version_; }

private:
    struct Shelf {
        int y, height, x;
    };
    bool Grow();

    std::shared_ptr<Texture2D> texture_;
    int maxSize_;
    std::vector<Shelf> shelves_;
    int nextShelfY_ = 0;
    uint32_t version_ = 0;
};

}  // namespace engine
