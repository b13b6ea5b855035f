#include "platform/canvas/Canvas.h"

#include <algorithm>

#include "platform/canvas/CanvasUpdateRegistry.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/GameObject.h"
#include "platform/device/SystemInfo.h"

namespace engine {

namespace {
std::vector<Handle<Canvas>>& Enabled() {
    static std::vector<Handle<Canvas>> v;
    return v;
}
}  // namespace

Canvas* Canvas::FindFor(const GameObject* go) {
    for (const GameObject* g = go; g; g = g->parent())
        for (Canvas* c : g->GetComponents<Canvas>())
            if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

bool Canvas::isRootCanvas() const {
    const GameObject* go = gameObject();
    return !go || !FindFor(go->parent());
}

Canvas* Canvas::rootCanvas() const {
    Canvas* top = const_cast<Canvas*>(this);
    for (Canvas* c = top; c; c = c->gameObject() ? FindFor(c->gameObject()->parent()) : nullptr) top = c;
    return top;
}

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

std::vector<Canvas*> Canvas::allCanvases() {
    auto& v = Enabled();
    std::erase_if(v, [](const Handle<Canvas>& h) { return !h; });
    std::vector<Canvas*> out;
    for (auto& h : v)
        if (h->isActiveAndEnabled()) out.push_back(h.get());
    return out;
}

void Canvas::UpdateRootRect() {
    RectTransform* rt = rectTransform();
    if (!rt || renderMode == RenderMode::WorldSpace || !isRootCanvas()) return;
    const float s = scaleFactor > 0.0f ? scaleFactor : 1.0f;
    const Vector2 size{static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
    if (rt->anchorMin() != Vector2::zero()) rt->set_anchorMin(Vector2::zero());
    if (rt->anchorMax() != Vector2::zero()) rt->set_anchorMax(Vector2::zero());
    if (rt->sizeDelta() != size) rt->set_sizeDelta(size);
    rt->localPosition = {Screen::width() * 0.5f, Screen::height() * 0.5f, 0.0f};
    rt->localScale = {s, s, s};
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : allCanvases()) c->UpdateRootRect();
    ui::CanvasUpdateRegistry::PerformUpdate();
}

void Canvas::Awake() { RectTransform::Ensure(gameObject()); }

void Canvas::OnEnable() {
    auto& v = Enabled();
    if (std::none_of(v.begin(), v.end(), [&](const Handle<Canvas>& h) { return h.get() == this; })) v.emplace_back(this);
    ui::CanvasUpdateRegistry::EnsureScheduled();
    UpdateRootRect();
}

void Canvas::OnDisable() {
    std::erase_if(Enabled(), [&](const Handle<Canvas>& h) { return !h || h.get() == this; });
}

}  // namespace engine
