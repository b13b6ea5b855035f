/*
 * Converts between world points and screen pixels, and keeps the list of enabled cameras behind
 * allCameras and main. OnEnable and OnDisable maintain that list, which holds handles so that a
 * destroyed camera can be noticed and dropped. WorldToScreenPoint and ScreenToWorldPoint are
 * inverses because both use HalfExtent and pixelRect; a change to one must be matched in the
 * other.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/device/SystemInfo.h"

namespace engine {

namespace {
std::vector<Handle<Camera>>& Enabled() {
    static std::vector<Handle<Camera>> cams;
    return cams;
}
}  // namespace

std::vector<Camera*> Camera::allCameras() {
    auto& v = Enabled();
    // Destroyed cameras are removed first, so the loop below can dereference each handle.
    std::erase_if(v, [](const Handle<Camera>& h) { return !h; });
    std::vector<Camera*> out;
    for (auto& h : v)
        if (h->isActiveAndEnabled()) out.push_back(h.get());
    return out;
}

Camera* Camera::main() {
    for (Camera* c : allCameras())
        if (c->isMainCamera) return c;
    return nullptr;
}

int Camera::pixelWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::pixelHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    // A zero width also gives 1: an aspect of 0 would make the half width 0, and
    // WorldToScreenPoint divides by it.
    return r.height != 0.0f && r.width != 0.0f ? r.width / r.height : 1.0f;
}

namespace {
// Half the view's extent at distance z in front of the camera.
Vector2 HalfExtent(const Camera& c, float z) {
    // Only perspective depends on z: with a 90 degree field of view, z = 4 gives a half height of
    // 4 * tan(45 degrees) = 4.
    const float halfH = c.orthographic
                            ? c.orthographicSize
                            : z * std::tan(c.fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
    return {halfH * c.aspect(), halfH};
}
}  // namespace

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Transform* t = transform();
    const Vector3 local = Quaternion::Inverse(t->rotation()) * (world - t->position());
    const Vector2 half = HalfExtent(*this, local.z);
    const Rect r = pixelRect();
    // Dividing by the half extent gives -1..1 across the view, which is then mapped onto the
    // viewport: -1 lands on r.x, 0 on its middle and 1 on r.x + r.width.
    return {r.x + (local.x / half.x + 1.0f) * 0.5f * r.width, r.y + (local.y / half.y + 1.0f) * 0.5f * r.height,
            local.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Rect r = pixelRect();
    // An empty viewport has no pixels to measure against, so the point is taken to be on the
    // view's axis.
    const float nx = r.width != 0.0f ? (screen.x - r.x) / r.width * 2.0f - 1.0f : 0.0f;
    const float ny = r.height != 0.0f ? (screen.y - r.y) / r.height * 2.0f - 1.0f : 0.0f;
    const Vector2 half = HalfExtent(*this, screen.z);
    const Transform* t = transform();
    return t->position() + t->rotation() * Vector3(nx * half.x, ny * half.y, screen.z);
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    const Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    const Transform* t = transform();
    if (orthographic) return Ray(nearPoint, t->rotation() * Vector3::forward());
    // Under perspective the near point and the point at distance 1 lie on one line through the
    // camera, so their direction is the same whatever nearClipPlane is.
    return Ray(nearPoint, ScreenToWorldPoint({screen.x, screen.y, 1.0f}) - t->position());
}

void Camera::Render() {
    // The shared pointer can still hold a texture that has been destroyed, so null alone is not
    // enough to test.
    if (!targetTexture || targetTexture->IsDestroyed()) return;
    if (clearFlags == CameraClearFlags::SolidColor || clearFlags == CameraClearFlags::Skybox)
        targetTexture->Fill(static_cast<Color32>(backgroundColor));
}

void Camera::OnEnable() {
    auto& v = Enabled();
    // Keeps one entry per camera. A camera that is disabled and enabled again goes to the end,
    // which can change what main returns.
    if (std::none_of(v.begin(), v.end(), [&](const Handle<Camera>& h) { return h.get() == this; }))
        v.emplace_back(this);
}

void Camera::OnDisable() {
    std::erase_if(Enabled(), [&](const Handle<Camera>& h) { return !h || h.get() == this; });
}

}  // namespace engine
