/*
 * Holds a packed texture under a tag and decides which sprites may use it, by tag and optionally
 * by a list of names.
 */
#include "platform/render/SpriteAtlas.h"

#include <algorithm>
#include <stdexcept>

#include "platform/render/Sprite.h"

namespace engine {

SpriteAtlas::SpriteAtlas(std::string tag, std::shared_ptr<Texture2D> texture, std::vector<std::string> spriteNames,
                         std::shared_ptr<Texture2D> alphaTexture)
    : tag_(std::move(tag)), texture_(std::move(texture)), alphaTexture_(std::move(alphaTexture)),
      spriteNames_(std::move(spriteNames)) {
    // Reads the members because the parameters have already been moved from.
    if (tag_.empty()) throw std::invalid_argument("SpriteAtlas: the tag is empty");
    if (!texture_) throw std::invalid_argument("SpriteAtlas: texture is null");
    name = tag_;
}

bool SpriteAtlas::CanBindTo(const Sprite* sprite) const {
    if (!sprite || sprite->IsDestroyed() || sprite->atlasTag() != tag_) return false;
    // Matches on the sprite's current name, so renaming a waiting sprite can change the result.
    return spriteNames_.empty() || std::find(spriteNames_.begin(), spriteNames_.end(), sprite->name) != spriteNames_.end();
}

}  // namespace engine
