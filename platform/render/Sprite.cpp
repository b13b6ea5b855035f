/*
 * Builds sprites from a description and derives their mesh, texture coordinates and bounds. Create
 * checks the whole description first, then stores it, converts the mesh from texels to world units
 * and computes the coordinates. A sprite without a texture is handed to SpriteAtlasManager, which
 * later calls BindTexture to fill in the coordinates. Geometry depends only on the description, so
 * binding a texture changes the coordinates and leaves vertices and bounds alone.
 */
#include "platform/render/Sprite.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/render/SpriteAtlasManager.h"

namespace engine {

namespace {
// Needed beside the sign checks, because an infinite width would pass a test for >= 0.
bool Finite(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}
void Check(bool ok, const char* why) {
    if (!ok) throw std::invalid_argument(std::string("Sprite::Create: ") + why);
}
}  // namespace

std::shared_ptr<Sprite> Sprite::Create(Desc d) {
    Check(d.texture || !d.atlasTag.empty(), "texture is null and no atlas is named");
    Check(Finite(d.rect) && d.rect.width >= 0 && d.rect.height >= 0, "the rectangle has a negative or invalid size");
    // Without a separate texture rectangle the sprite counts as untrimmed: the kept area is rect
    // itself and its offset is zero.
    const Rect tr = d.hasTextureRect ? d.textureRect : d.rect;
    Check(Finite(tr) && tr.x >= 0 && tr.y >= 0 && tr.width >= 0 && tr.height >= 0, "the texture rectangle is invalid");
    // The limits come from the texture's size, so a sprite that still waits for its atlas skips
    // this check.
    if (d.texture)
        Check(tr.x + tr.width <= static_cast<float>(d.texture->width()) &&
                  tr.y + tr.height <= static_cast<float>(d.texture->height()),
              "the rectangle lies outside the texture");
    const Vector2 off = d.hasTextureRect ? d.textureRectOffset : Vector2{};
    // The kept area must lie inside the full sprite, which also keeps all four padding values from
    // going negative.
    Check(off.x >= 0 && off.y >= 0 && off.x + tr.width <= d.rect.width && off.y + tr.height <= d.rect.height,
          "the texture rectangle does not fit the sprite's rectangle");
    Check(std::isfinite(d.pixelsPerUnit) && d.pixelsPerUnit > 0, "pixelsPerUnit must be above 0");
    Check(d.meshTriangles.size() % 3 == 0, "the triangle list is not a multiple of three");
    // Keeps each vertex reachable by a uint16_t index: with 65535 vertices the last index is
    // 65534.
    Check(d.meshVertices.size() <= 65535, "the mesh has more than 65535 vertices");
    // Without vertices the mesh becomes a quad over the kept area, and any triangles supplied are
    // replaced. A 48 x 16 area at offset (8, 8) gives (8, 8), (8, 24), (56, 24) and (56, 8).
    if (d.meshVertices.empty()) {
        d.meshVertices = {{off.x, off.y}, {off.x, off.y + tr.height}, {off.x + tr.width, off.y + tr.height},
                          {off.x + tr.width, off.y}};
        d.meshTriangles = {0, 1, 2, 2, 3, 0};
    }
    // Runs after the default quad is filled in, so both kinds of mesh are checked the same way.
    for (uint16_t i : d.meshTriangles) Check(i < d.meshVertices.size(), "a triangle index is out of range");
    for (Vector2 v : d.meshVertices) Check(std::isfinite(v.x) && std::isfinite(v.y), "a mesh vertex is not finite");

    auto s = std::make_shared<Sprite>();
    s->name = std::move(d.name);
    s->texture_ = std::move(d.texture);
    s->alphaTexture_ = std::move(d.alphaTexture);
    s->atlasTag_ = std::move(d.atlasTag);
    s->rect_ = d.rect;
    s->textureRect_ = tr;
    s->textureRectOffset_ = off;
    // Turns the normalised pivot into texels: (0.5, 0.5) on a 64 x 32 rect becomes (32, 16).
    s->pivot_ = {d.pivot.x * d.rect.width, d.pivot.y * d.rect.height};
    s->pixelsPerUnit_ = d.pixelsPerUnit;
    s->border_ = d.border;
    s->packed_ = d.packed;
    s->texels_ = std::move(d.meshVertices);
    s->triangles_ = std::move(d.meshTriangles);
    // Starting from opposite infinities lets the first vertex set both corners. The mesh has at
    // least one vertex by now, so the bounds come out finite.
    Vector2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    for (Vector2 t : s->texels_) {
        // With pivot (32, 16) and 32 pixels per unit, texel (8, 8) becomes (-0.75, -0.25).
        const Vector2 v{(t.x - s->pivot_.x) / s->pixelsPerUnit_, (t.y - s->pivot_.y) / s->pixelsPerUnit_};
        s->vertices_.push_back(v);
        lo = Vector2::Min(lo, v);
        hi = Vector2::Max(hi, v);
    }
    s->bounds_ = {{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, 0.0f}, {hi.x - lo.x, hi.y - lo.y, 0.0f}};
    s->UpdateUV();
    // Must come after the fields are set: a matching atlas may already be registered, in which
    // case the sprite is matched by tag and name and bound within this call.
    if (!s->texture_) SpriteAtlasManager::WaitForAtlas(s);
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Rect& rect, Vector2 pivot,
                                       float pixelsPerUnit, Vector4 border) {
    if (!texture) throw std::invalid_argument("Sprite::Create: texture is null");
    Desc d;
    d.texture = std::move(texture);
    d.rect = rect;
    d.pivot = pivot;
    d.pixelsPerUnit = pixelsPerUnit;
    d.border = border;
    return Create(std::move(d));
}

// A destroyed texture counts as none even while texture_ still keeps the object alive.
Texture2D* Sprite::texture() const { return texture_ && !texture_->IsDestroyed() ? texture_.get() : nullptr; }

Texture2D* Sprite::associatedAlphaSplitTexture() const {
    return alphaTexture_ && !alphaTexture_->IsDestroyed() ? alphaTexture_.get() : nullptr;
}

Vector4 Sprite::outerUV() const {
    const Texture2D* t = texture();
    if (!t) return {};
    const float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
    return {textureRect_.xMin() / w, textureRect_.yMin() / h, textureRect_.xMax() / w, textureRect_.yMax() / h};
}

Vector4 Sprite::innerUV() const {
    const Texture2D* t = texture();
    if (!t) return {};
    const float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
    // The border is measured on rect; trimming may have cut part of it away.
    const Vector4 pad = padding();
    // Only the part of the border that reaches past the trimmed margin counts: a left border of 16
    // with 8 trimmed leaves 8. A border wholly inside the margin clamps to 0 instead of pushing
    // the inner edge outside the kept area.
    const float l = std::max(0.0f, border_.x - pad.x), b = std::max(0.0f, border_.y - pad.y);
    const float r = std::max(0.0f, border_.z - pad.z), tp = std::max(0.0f, border_.w - pad.w);
    return {(textureRect_.xMin() + l) / w, (textureRect_.yMin() + b) / h, (textureRect_.xMax() - r) / w,
            (textureRect_.yMax() - tp) / h};
}

// Right and top are what remains after the kept size and the offset: 64 - 48 - 8 = 8.
Vector4 Sprite::padding() const {
    return {textureRectOffset_.x, textureRectOffset_.y, rect_.width - textureRect_.width - textureRectOffset_.x,
            rect_.height - textureRect_.height - textureRectOffset_.y};
}

void Sprite::BindTexture(std::shared_ptr<Texture2D> texture, std::shared_ptr<Texture2D> alphaTexture) {
    texture_ = std::move(texture);
    alphaTexture_ = std::move(alphaTexture);
    UpdateUV();
}

void Sprite::UpdateUV() {
    // Sized before the early return so that uv() has one entry for each vertex even without a
    // texture.
    uv_.assign(texels_.size(), Vector2{});
    const Texture2D* t = texture();
    if (!t) return;
    const float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
    // Moves a texel from rect space to the texture by removing the trim offset and adding the kept
    // area's position. For texel x 8, offset 8 and position 16 in a texture 128 wide, this gives
    // 16 / 128 = 0.125.
    for (size_t i = 0; i < texels_.size(); ++i)
        uv_[i] = {(textureRect_.x + texels_[i].x - textureRectOffset_.x) / w,
                  (textureRect_.y + texels_[i].y - textureRectOffset_.y) / h};
}

}  // namespace engine
