/*
 * Converts between screen and rectangle space by casting a ray onto the rectangle's plane. The
 * calls build on each other: containment needs the local point, which needs the world point, which
 * needs the ray. A null camera means world units are screen pixels.
 */
#include "platform/canvas/RectTransformUtility.h"

#include <cmath>

#include "platform/canvas/RectTransform.h"
#include "platform/render/Camera.h"

namespace engine {

namespace {
constexpr float kOverlayRayStart = -100.0f;
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, Vector3 world) {
    if (!cam) return {world.x, world.y};
    const Vector3 p = cam->WorldToScreenPoint(world);
    return {p.x, p.y};
}

Ray RectTransformUtility::ScreenPointToRay(const Camera* cam, Vector2 screen) {
    if (cam) return cam->ScreenPointToRay(screen);
    return Ray({screen.x, screen.y, kOverlayRayStart}, Vector3::forward());
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screen,
                                                              const Camera* cam, Vector3& world) {
    if (!rect) return false;
    const Ray ray = ScreenPointToRay(cam, screen);
    // The side the normal faces does not matter: its sign cancels in the division below, so a
    // rectangle seen from behind is hit too.
    const Vector3 normal = rect->rotation() * Vector3(0.0f, 0.0f, -1.0f);
    const float facing = Vector3::Dot(ray.direction, normal);
    if (std::fabs(facing) < 1e-6f) return false;
    // A camera-less ray from z = -100 to an unrotated rectangle at z = 0 gives -100 / -1 = 100.
    const float distance = Vector3::Dot(rect->position() - ray.origin, normal) / facing;
    // The negated comparison rejects NaN as well as planes behind the start.
    if (!(distance >= 0.0f) || !std::isfinite(distance)) return false;
    world = ray.GetPoint(distance);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen,
                                                              const Camera* cam, Vector2& local) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screen, cam, world)) return false;
    const Vector3 p = rect->InverseTransformPoint(world);
    local = {p.x, p.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen, const Camera* cam) {
    Vector2 local;
    // The && keeps local from being read when the ray missed.
    return ScreenPointToLocalPointInRectangle(rect, screen, cam, local) && rect->rect().Contains(local);
}

}  // namespace engine
