#pragma once
#include <memory>

#include "platform/canvas/RawImage.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"

namespace Corvina {

// Shows what a camera renders: when created it makes a render texture of its
// rectangle's size (whole pixels, at least 1, 16 bits of depth), shows it and makes
// it the camera's target; when destroyed it releases it and clears both.
class RawImageWithCamera : public engine::ui::RawImage {
public:
    engine::Handle<engine::Camera> TextureCamera;

    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<engine::RenderTexture> _texture;
};

}  // namespace Corvina
