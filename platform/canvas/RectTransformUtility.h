#pragma once
// Screen and rectangle conversions through a camera, or through none for overlay
// canvases (world space is then screen pixels). Usage:
//   Vector2 local;
//   if (RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, tap, canvas->worldCamera.get(), local)) ...
#include "platform/math/Ray.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace engine {

class Camera;
class RectTransform;

class RectTransformUtility {
public:
    // The screen pixel of a world point; without a camera its x and y.
    static Vector2 WorldToScreenPoint(const Camera* cam, Vector3 world);
    // The ray through a screen point; without a camera it starts 100 units in front
    // of the screen plane and runs along +z.
    static Ray ScreenPointToRay(const Camera* cam, Vector2 screen);
    // Where the ray through screen meets rect's plane, in world space. False (and
    // world untouched) when the ray runs parallel to the plane or meets it behind.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screen, const Camera* cam,
                                                   Vector3& world);
    // The same point in rect's local space (x and y).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen, const Camera* cam,
                                                   Vector2& local);
    // True when the screen point falls inside rect (lower edges in, upper out).
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen, const Camera* cam);
};

}  // namespace engine
