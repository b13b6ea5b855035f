/*
 * Chooses the camera for screen conversions; the result is also null when a non-overlay canvas has
 * no live worldCamera, so callers must allow for it.
 */
#include "animation/screenswitch/CanvasCamera.h"

#include "platform/canvas/Canvas.h"
#include "platform/render/Camera.h"

namespace Corvina::CameraEx {

engine::Camera* CanvasCamera(const engine::Canvas* canvas) {
    if (!canvas || canvas->renderMode == engine::RenderMode::ScreenSpaceOverlay) return nullptr;
    return canvas->worldCamera.get();
}

}  // namespace Corvina::CameraEx
