#pragma once
namespace engine {
class Camera;
class Canvas;
}  // namespace engine

namespace Corvina::CameraEx {

// The camera a canvas is seen through: none for an overlay canvas or no canvas.
engine::Camera* CanvasCamera(const engine::Canvas* canvas);

}  // namespace Corvina::CameraEx
