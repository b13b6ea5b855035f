#pragma once
#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/math/Color.h"
#include "platform/math/Ray.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/render/RenderTexture.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// A camera component. Rendering clears its target to the background colour on
// the CPU; no geometry is drawn by this stand-in. Projection follows the usual
// convention: the camera looks down its transform's +z, screen pixels start at the
// viewport's lower left, and the transform's scale plays no part.
class Camera : public Behaviour {
public:
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    float depth = 0.0f;
    // Stands in for the "MainCamera" tag: Camera::main picks tagged cameras only.
    bool isMainCamera = false;
    // Where Render draws; null means the screen.
    std::shared_ptr<RenderTexture> targetTexture;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in world units
    float fieldOfView = 60.0f;      // vertical, in degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};  // viewport, as fractions of the target

    // The first enabled camera, on an active object, tagged main; or null.
    static Camera* main();
    // Every enabled camera on an active object, in the order they were enabled.
    static std::vector<Camera*> allCameras();

    // The target's size, or the screen's without a target.
    int pixelWidth() const;
    int pixelHeight() const;
    // The viewport in target pixels.
    Rect pixelRect() const;
    // Viewport width over height (1 for an empty viewport).
    float aspect() const;

    // A world point as (pixel x, pixel y, distance in front of the camera). A point on
    // the camera's own plane has no screen position under perspective: x and y are
    // then not finite.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // The inverse: screen.z is the distance in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // The ray from the near plane through a screen point.
    Ray ScreenPointToRay(Vector2 screen) const;

    // Renders once now: clears the target texture by clearFlags (skybox clears
    // with the background colour here). Without a target there is nothing to fill.
    void Render();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
