#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/Texture2D.h"

namespace engine {

class Sprite;

// A texture that many sprites were packed into. Sprites name their atlas by its
// tag; registering the atlas (SpriteAtlasManager::Register) gives them its texture.
class SpriteAtlas : public Object {
public:
    // tag: the name sprites use; spriteNames: the sprites packed in it (empty: every
    // sprite with the tag). Throws std::invalid_argument for an empty tag or a null texture.
    SpriteAtlas(std::string tag, std::shared_ptr<Texture2D> texture, std::vector<std::string> spriteNames = {},
                std::shared_ptr<Texture2D> alphaTexture = nullptr);

    const std::string& tag() const { return tag_; }
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    // The alpha half of an ETC1 atlas, or null.
    const std::shared_ptr<Texture2D>& alphaTexture() const { return alphaTexture_; }
    const std::vector<std::string>& spriteNames() const { return spriteNames_; }
    int spriteCount() const { return static_cast<int>(spriteNames_.size()); }
    // True when sprite names this atlas and, when the atlas lists its sprites, is one of them.
    bool CanBindTo(const Sprite* sprite) const;

private:
    std::string tag_;
    std::shared_ptr<Texture2D> texture_;
    std::shared_ptr<Texture2D> alphaTexture_;
    std::vector<std::string> spriteNames_;
};

}  // namespace engine
