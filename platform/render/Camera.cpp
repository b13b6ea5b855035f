#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/core/GameObject.h"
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

void Camera::Render() {
    if (!targetTexture || targetTexture->IsDestroyed()) return;
    if (clearFlags == CameraClearFlags::SolidColor || clearFlags == CameraClearFlags::Skybox)
        targetTexture->Fill(static_cast<Color32>(backgroundColor));
}

void Camera::OnEnable() {
    auto& v = Enabled();
    if (std::none_of(v.begin(), v.end(), [&](const Handle<Camera>& h) { return h.get() == this; }))
        v.emplace_back(this);
}

void Camera::OnDisable() {
    std::erase_if(Enabled(), [&](const Handle<Camera>& h) { return !h || h.get() == this; });
}

}  // namespace engine
