/*
 * Ties a raw image and a camera together through one render texture, made at wake-up and taken
 * apart again on destruction. Without a camera at wake-up no texture is made and the image stays
 * as it was.
 */
#include "animation/effects/RawImageWithCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/RectTransform.h"

namespace Corvina {

namespace {
constexpr int kDepthBits = 16;

// The negated test also catches NaN, which would otherwise reach the integer cast. Fractions are
// cut: 0.4 gives 1 and 300.7 gives 300.
int Side(float v) {
    // The rectangle comes from layout: keep the texture within what it accepts.
    if (!(v >= 1.0f)) return 1;
    return static_cast<int>(std::min(v, static_cast<float>(engine::Texture::kMaxSize)));
}
}  // namespace

void RawImageWithCamera::Awake() {
    RawImage::Awake();
    engine::Camera* cam = TextureCamera.get();
    if (!cam) return;
    const engine::Rect r = rectTransform() ? rectTransform()->rect() : engine::Rect();
    _texture = std::make_shared<engine::RenderTexture>(Side(r.width), Side(r.height), kDepthBits);
    set_texture(_texture);
    cam->targetTexture = _texture;
}

void RawImageWithCamera::OnDestroy() {
    engine::Camera* cam = TextureCamera.get();
    if (cam && cam->targetTexture) {
        if (_texture) _texture->Release();
        cam->targetTexture = nullptr;
        set_texture(nullptr);
    }
    _texture.reset();
    RawImage::OnDestroy();
}

}  // namespace Corvina
