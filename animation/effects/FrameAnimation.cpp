/*
 * Shows one cell of a sprite sheet at a time by moving the texture offset of a material owned by
 * the image. Awake works out one offset per cell, and each UpdatePercent turns elapsed time into a
 * cell index and applies its offset. Both depend on the frame count and offsets from Awake, so
 * _inited is set only at its end.
 */
#include "animation/effects/FrameAnimation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/Texture2D.h"

namespace Corvina {

namespace {
constexpr const char* kMainTex = "_MainTex";
constexpr const char* kColor = "_Color";
}  // namespace

void FrameAnimation::Awake() {
    _image = GetComponent<engine::ui::Image>();
    engine::ui::Image* image = _image.get();
    _frameCount = HorCount * ColCount;
    if (!image || !image->sprite() || !image->material() || _frameCount <= 0 || HorCount <= 0) return;
    // Tiling and offset belong to the material, so changing a shared one would alter other images
    // using it.
    auto own = engine::Material::Copy(*image->material());
    own->SetTextureScale(kMainTex, engine::Vector2(1.0f / HorCount, 1.0f / ColCount));
    image->set_material(own);

    const engine::Sprite& sprite = *image->sprite();
    const engine::Rect r = sprite.textureRect();
    const float W = static_cast<float>(sprite.texture()->width());
    const float H = static_cast<float>(sprite.texture()->height());
    const float fw = r.width / HorCount / W;
    const float fh = r.height / ColCount / H;
    _offsetVectors.assign(_frameCount, {});
    // Rows are flipped because texture y grows upwards. The last terms cancel the sprite's own
    // origin, which tiling shrinks too: with the origin at 0.5 and 4 columns it lands at 0.125, so
    // column 0 needs an offset of 0.375.
    for (int row = 0; row < ColCount; ++row)
        for (int col = 0; col < HorCount; ++col)
            _offsetVectors[row * HorCount + col] =
                engine::Vector2(r.x / W + col * fw - (r.x / W) / HorCount, r.y / H + (ColCount - 1 - row) * fh - (r.y / H) / ColCount);
    if (RandomStartFrame) StartFrame = engine::Random::Range(0, _frameCount);
    _inited = true;
}

void FrameAnimation::UpdatePercent(float deltaTime) {
    engine::ui::Image* image = _image.get();
    if (!image || !image->material()) return;
    PassTimes += deltaTime;
    float p = PassTimes / Duration;
    p = std::clamp(p - std::floor(p), 0.0f, 1.0f);
    const int f = static_cast<int>(std::floor(std::clamp(Curve.Evaluate(p), -1e6f, 1e6f) * _frameCount));
    int frame = StartFrame + f;
    // Floor division wraps negative numbers too: with 8 frames, 9 becomes 1 and -1 becomes 7,
    // where % would leave -1.
    frame = frame - static_cast<int>(std::floor(static_cast<float>(frame) / _frameCount)) * _frameCount;
    frame = std::clamp(frame, 0, _frameCount - 1);
    currentFrame_ = frame;
    auto m = image->material();
    m->SetTextureOffset(kMainTex, _offsetVectors[frame]);
    m->SetColor(kColor, image->color());
}

}  // namespace Corvina
