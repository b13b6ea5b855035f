/*
 * Turns a font's bytes into cached glyph boxes and texels. A font is opened through FromFile or
 * GetDefault, which both end in FromMemory, where FreeType gets its library and face.
 * GetCharacterInfo then looks in the mode's glyph map, and on a miss sizes the face, renders,
 * packs the bitmap through GlyphAtlas::Add and stores the result. The face has one current size
 * shared by metrics and rendering, so SetSize must come before either. Glyphs are remembered by
 * texel slot and their UVs are worked out again on lookup, which keeps cached entries right after
 * an atlas grows.
 */
#include "platform/text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/core/Debug.h"

namespace engine {

const char* Font::kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Owns the FreeType handles. The face is released before the library because FT_Done_FreeType also
// destroys the faces still open in it.
struct Font::FreeTypeState {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    mutable int size = 0;
    ~FreeTypeState() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

namespace {
// Packs character and size into one map key. The low 16 bits hold the size, which callers clamp to
// at most 512, so the two parts cannot overlap: 'A' (65) at 32 gives 65 * 65536 + 32 = 4259872.
uint64_t Key(char32_t c, int size) { return (uint64_t(c) << 16) | uint64_t(size); }
// FreeType positions are 26.6 fixed point, 64 units to a pixel: 96 becomes 1.5.
float Px(FT_Pos v) { return static_cast<float>(v) / 64.0f; }
}  // namespace

// Defined here because unique_ptr needs the complete FreeTypeState to delete it, and the header
// only declares that type.
Font::~Font() = default;

std::shared_ptr<Font> Font::FromMemory(std::string name, std::vector<uint8_t> bytes, std::string* error) {
    std::shared_ptr<Font> f(new Font());
    f->name = std::move(name);
    f->bytes_ = std::move(bytes);
    f->ft_ = std::make_unique<FreeTypeState>();
    // Returning null drops the half-built font, whose FreeTypeState then releases whatever was
    // opened so far.
    auto fail = [&](const char* what, FT_Error e) -> std::shared_ptr<Font> {
        if (error) *error = std::string(what) + " (FreeType error " + std::to_string(e) + ")";
        return nullptr;
    };
    // One library per font: faces of different fonts never share FreeType state.
    if (FT_Error e = FT_Init_FreeType(&f->ft_->library)) return fail("FreeType could not start", e);
    if (f->bytes_.empty()) return fail("empty font file", 0);
    // The spread is a property of the renderer modules, so it is set on the library before any
    // glyph is rendered.
    FT_Int spread = kDistanceSpread;
    FT_Property_Set(f->ft_->library, "sdf", "spread", &spread);
    FT_Property_Set(f->ft_->library, "bsdf", "spread", &spread);
    // FreeType reads from this buffer without copying it, so bytes_ must not be changed or resized
    // once the face is open.
    if (FT_Error e = FT_New_Memory_Face(f->ft_->library, f->bytes_.data(), static_cast<FT_Long>(f->bytes_.size()), 0,
                                        &f->ft_->face))
        return fail("not a font file FreeType can read", e);
    if (!FT_IS_SCALABLE(f->ft_->face)) return fail("not a scalable font", 0);
    return f;
}

std::shared_ptr<Font> Font::FromFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The font is named after its file: "/a/b/DejaVuSans.ttf" gives "DejaVuSans". Without a slash
    // npos + 1 wraps to 0 and keeps the whole path, and without a dot the name stays uncut.
    std::string name = path.substr(path.find_last_of('/') + 1);
    name = name.substr(0, name.rfind('.'));
    return FromMemory(std::move(name), std::move(bytes), error);
}

std::shared_ptr<Font> Font::GetDefault() {
    // The static keeps a null result too, so a failed load is not tried again in this process.
    static const std::shared_ptr<Font> font = [] {
        std::string error;
        auto f = FromFile(kDefaultFontPath, &error);
        if (!f) Debug::LogError("The built-in font is missing: " + error);
        else f->hideFlags = HideFlags::DontUnloadUnusedAsset;
        return f;
    }();
    return font;
}

// Glyph maps go together with their atlases because the slots only mean something in those
// textures. The face stays open, so metrics and character lookups still answer, while
// GetCharacterInfo refuses a destroyed font.
void Font::OnDestroyObject() {
    listeners_.clear();
    for (auto& a : atlases_) {
        a.glyphs.clear();
        a.atlas.reset();
    }
}

std::string Font::familyName() const {
    return ft_ && ft_->face && ft_->face->family_name ? ft_->face->family_name : std::string();
}

// Skips FreeType when the face already has this size. On failure the remembered size is left
// alone, so the next call tries again.
bool Font::SetSize(int size) const {
    if (ft_->size == size) return true;
    if (FT_Set_Pixel_Sizes(ft_->face, 0, static_cast<FT_UInt>(size))) return false;
    ft_->size = size;
    return true;
}

bool Font::HasCharacter(char32_t c) const { return ft_ && FT_Get_Char_Index(ft_->face, c) != 0; }

FaceMetrics Font::GetMetrics(int size) const {
    size = std::clamp(size, kMinSize, kMaxSize);
    FaceMetrics m;
    if (!ft_ || !SetSize(size)) return m;
    const FT_Size_Metrics& sm = ft_->face->size->metrics;
    m.ascent = Px(sm.ascender);
    // Keeps descent at or below zero even for a face that reports a positive descender.
    m.descent = std::min(0.0f, Px(sm.descender));
    m.lineHeight = Px(sm.height);
    return m;
}

Font::Atlas& Font::AtlasFor(GlyphRenderMode mode) {
    Atlas& a = atlases_[mode == GlyphRenderMode::Coverage ? 0 : 1];
    if (!a.atlas) a.atlas = std::make_unique<GlyphAtlas>(mode == GlyphRenderMode::Coverage ? 256 : 512);
    return a;
}

// The reference points into the atlas object, so it must not be held past OnDestroyObject.
const std::shared_ptr<Texture2D>& Font::texture(GlyphRenderMode mode) { return AtlasFor(mode).atlas->texture(); }

uint32_t Font::atlasVersion(GlyphRenderMode mode) const {
    const Atlas& a = atlases_[mode == GlyphRenderMode::Coverage ? 0 : 1];
    return a.atlas ? a.atlas->version() : 0;
}

// Slots are in texels, so only the division depends on the atlas size: y 64 is v 0.25 at height
// 256 and 0.125 once the height is 512.
void Font::FillUV(const Atlas& a, Glyph& g) const {
    const float w = static_cast<float>(a.atlas->width()), h = static_cast<float>(a.atlas->height());
    g.info.uvBottomLeft = {g.slot.x / w, g.slot.y / h};
    g.info.uvTopRight = {(g.slot.x + g.slot.width) / w, (g.slot.y + g.slot.height) / h};
}

bool Font::GetCharacterInfo(char32_t c, int size, CharacterInfo& out, GlyphRenderMode mode) {
    // Cleared first, so the early failures below leave an empty box instead of the caller's old
    // values.
    out = CharacterInfo{};
    if (!ft_ || IsDestroyed()) return false;
    size = std::clamp(size, kMinSize, kMaxSize);
    Atlas& a = AtlasFor(mode);
    auto it = a.glyphs.find(Key(c, size));
    if (it != a.glyphs.end()) {
        FillUV(a, it->second);
        out = it->second.info;
        return it->second.found;
    }
    if (!SetSize(size)) return false;
    const FT_UInt index = FT_Get_Char_Index(ft_->face, c);
    if (FT_Load_Glyph(ft_->face, index, FT_LOAD_DEFAULT)) return false;
    FT_GlyphSlot slot = ft_->face->glyph;
    // A space has an outline without points. It is not rendered and takes no atlas room, but its
    // advance is still cached.
    const bool blank = slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points == 0;
    if (!blank && FT_Render_Glyph(slot, mode == GlyphRenderMode::Coverage ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_SDF))
        return false;
    Glyph g;
    // Index 0 is the face's missing glyph. It is rendered and cached like the others, and only
    // found tells it apart.
    g.found = index != 0;
    g.info.index = c;
    g.info.size = size;
    g.info.advance = Px(slot->advance.x);
    const FT_Bitmap& bm = slot->bitmap;
    const int bw = blank ? 0 : static_cast<int>(bm.width), bh = blank ? 0 : static_cast<int>(bm.rows);
    if (bw > 0 && bh > 0) {
        // Add may grow the atlas, and comparing versions is how that is noticed.
        const uint32_t before = a.atlas->version();
        auto placed = a.atlas->Add(bw, bh, bm.buffer, bm.pitch);
        if (!placed) {
            Debug::LogError("Font " + name + ": the glyph atlas is full");
            return false;
        }
        g.slot = *placed;
        g.info.minX = static_cast<float>(slot->bitmap_left);
        g.info.maxX = g.info.minX + static_cast<float>(bw);
        g.info.maxY = static_cast<float>(slot->bitmap_top);
        g.info.minY = g.info.maxY - static_cast<float>(bh);
        if (a.atlas->version() != before) {
            // Copied: a listener may add or remove listeners.
            auto listeners = listeners_;
            for (auto& [id, f] : listeners) f();
        }
    }
    // Done after the listeners, since one of them may request glyphs and grow the atlas again.
    FillUV(a, g);
    out = g.info;
    a.glyphs.emplace(Key(c, size), g);
    return g.found;
}

int Font::AddTextureRebuiltListener(std::function<void()> f) {
    // Ids start at 1 and are not reused. A listener added during a notification waits for the next
    // growth, because the running loop works on a copy.
    listeners_.emplace_back(nextListenerId_, std::move(f));
    return nextListenerId_++;
}

// An unknown id does nothing. A listener removed during a notification may still run once from the
// copied list.
void Font::RemoveTextureRebuiltListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

}  // namespace engine
