#pragma once
#include "platform/core/Object.h"
#include "platform/math/Color32.h"
#include "platform/render/TextureEnums.h"

namespace engine {

// Base of every texture: a size in pixels and how it is sampled.
class Texture : public Object {
public:
    int width() const { return width_; }
    int height() const { return height_; }

    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    FilterMode filterMode = FilterMode::Bilinear;
    int anisoLevel = 1;  // anisotropic filtering level, 0..16

    // Texel (x, y), clamped to the texture, as a sampler reads it (RGBA bytes;
    // single-channel formats read as (r, 0, 0, 255)).
    virtual Color32 SampleTexel(int x, int y) const = 0;

    // Largest side a texture may have; larger requests are refused.
    static constexpr int kMaxSize = 16384;

protected:
    Texture(int width, int height);
    // Throws std::invalid_argument unless 1 <= w, h <= kMaxSize.
    static void CheckSize(int w, int h);

    int width_;
    int height_;
};

}  // namespace engine
