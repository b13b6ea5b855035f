/*
 * Stores a texture's size and throws from the base constructor when it is out of range, before a
 * derived class allocates pixels.
 */
#include "platform/render/Texture.h"

#include <stdexcept>
#include <string>

namespace engine {

Texture::Texture(int width, int height) : width_(width), height_(height) { CheckSize(width, height); }

void Texture::CheckSize(int w, int h) {
    if (w < 1 || h < 1 || w > kMaxSize || h > kMaxSize)
        throw std::invalid_argument("texture size " + std::to_string(w) + "x" + std::to_string(h) + " is out of range");
}

}  // namespace engine
