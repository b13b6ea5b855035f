/*
 * Packs bitmaps into horizontal shelves of one texture. Add looks for a shelf with room, opens a
 * new one above the last, or calls Grow and searches again. Shelf positions are texel rows from
 * the bottom and the width stays fixed, so growth leaves them valid.
 */
#include "platform/text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
// Blank texels between glyphs, so bilinear sampling never reads a neighbour.
constexpr int kGutter = 1;
}  // namespace

GlyphAtlas::GlyphAtlas(int size, int maxSize)
    : texture_(std::make_shared<Texture2D>(size, size, TextureFormat::Alpha8, false)), maxSize_(std::max(size, maxSize)) {
    texture_->name = "Font Texture";
    texture_->wrapMode = TextureWrapMode::Clamp;
}

// Doubles the height, or returns false when that would pass maxSize_: with 4096, a height of 2048
// may still grow once.
bool GlyphAtlas::Grow() {
    const int w = texture_->width(), h = texture_->height();
    if (h * 2 > maxSize_) return false;
    // Copied out first, because the texels are needed again after Reinitialize. With the width
    // unchanged, row y keeps its offset y * w and one memcpy restores them all.
    std::vector<uint8_t> old(texture_->deviceData().begin(), texture_->deviceData().end());
    texture_->Reinitialize(w, h * 2, TextureFormat::Alpha8, false);
    // Rows are stored bottom first: the old rows keep their indices.
    std::memcpy(texture_->deviceData().data(), old.data(), old.size());
    texture_->Apply(false);
    ++version_;
    return true;
}

std::optional<GlyphAtlas::Slot> GlyphAtlas::Add(int width, int height, const uint8_t* rows, int pitch) {
    // An empty bitmap counts as placed and takes no room.
    if (width <= 0 || height <= 0) return Slot{};
    const int needW = width + kGutter, needH = height + kGutter;
    if (needW > texture_->width()) return std::nullopt;
    Shelf* shelf = nullptr;
    for (;;) {
        for (auto& s : shelves_) {
            // The last condition keeps low glyphs off tall shelves: a glyph needing 10 rows may
            // use a shelf of 20 but not one of 25.
            if (s.height >= needH && s.x + needW <= texture_->width() && s.height <= needH * 2) {
                shelf = &s;
                break;
            }
        }
        if (shelf) break;
        if (nextShelfY_ + needH <= texture_->height()) {
            shelves_.push_back({nextShelfY_, needH, 0});
            nextShelfY_ += needH;
            shelf = &shelves_.back();
            break;
        }
        // The loop ends because each round either finds room or doubles a height that has a limit.
        if (!Grow()) return std::nullopt;
    }
    Slot slot{shelf->x, shelf->y, width, height};
    shelf->x += needW;
    // Fetched after the search, since Grow may have replaced the texel storage.
    auto data = texture_->deviceData();
    const int texW = texture_->width();
    // With a negative pitch the rows lie bottom first: the top row is the last one in memory.
    const uint8_t* top = pitch < 0 ? rows + static_cast<std::ptrdiff_t>(height - 1) * -pitch : rows;
    for (int r = 0; r < height; ++r) {
        const uint8_t* src = top + static_cast<std::ptrdiff_t>(r) * pitch;
        // Flips the rows: in a bitmap of height 3, row 0 goes to slot.y + 2.
        const int y = slot.y + (height - 1 - r);
        std::memcpy(data.data() + static_cast<size_t>(y) * texW + slot.x, src, static_cast<size_t>(width));
    }
    texture_->Apply(false);
    return slot;
}

}  // namespace engine
