#include "platform/render/Sprite.h"

#include <stdexcept>

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Rect& rect, Vector2 pivot,
                                       float pixelsPerUnit, Vector4 border) {
    if (!texture) throw std::invalid_argument("Sprite::Create: texture is null");
    if (!(rect.x >= 0 && rect.y >= 0 && rect.width >= 0 && rect.height >= 0 &&
          rect.x + rect.width <= static_cast<float>(texture->width()) &&
          rect.y + rect.height <= static_cast<float>(texture->height())))
        throw std::invalid_argument("Sprite::Create: the rectangle lies outside the texture");
    auto s = std::make_shared<Sprite>();
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->pivot_ = {pivot.x * rect.width, pivot.y * rect.height};
    s->pixelsPerUnit_ = pixelsPerUnit;
    s->border_ = border;
    return s;
}

Texture2D* Sprite::texture() const { return texture_ && !texture_->IsDestroyed() ? texture_.get() : nullptr; }

}  // namespace engine
