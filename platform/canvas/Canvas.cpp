/*
 * Keeps a list of enabled canvases, finds the canvas that governs an object, and fits root
 * canvases to the screen or to their camera. OnEnable and OnDisable maintain the list, and
 * ForceUpdateCanvases sizes the roots from it before it runs the update registry. The list holds
 * handles, so entries that have gone null are swept out before use.
 */
#include "platform/canvas/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/CanvasUpdateRegistry.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/GameObject.h"
#include "platform/device/SystemInfo.h"
#include "platform/render/Camera.h"

namespace engine {

namespace {
std::vector<Handle<Canvas>>& Enabled() {
    static std::vector<Handle<Canvas>> v;
    return v;
}
}  // namespace

// Looks at go itself first and then at its ancestors, passing over canvases that are disabled or
// about to be destroyed.
Canvas* Canvas::FindFor(const GameObject* go) {
    // Walked in place: graphics ask on every rebuild.
    for (const GameObject* g = go; g; g = g->parent())
        for (auto& comp : g->components())
            if (auto* c = dynamic_cast<Canvas*>(comp.get()); c && !c->IsDestroyRequested() && c->isActiveAndEnabled())
                return c;
    return nullptr;
}

bool Canvas::isRootCanvas() const {
    const GameObject* go = gameObject();
    // The search starts at the parent, as this canvas would otherwise find itself. A canvas whose
    // ancestors are all disabled therefore counts as a root.
    return !go || !FindFor(go->parent());
}

// Climbs from canvas to canvas until none is enabled above. With A over B over C, a call on C
// steps through B and returns A. The result is never null, since the climb starts with this
// canvas.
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
    // In camera mode without a camera the canvas is laid out like a screen overlay.
    const Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.get() : nullptr;
    const Rect view = cam ? cam->pixelRect()
                          : Rect(0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    // The size is in canvas units: a 1920 by 1080 view at scale 2 gives 960 by 540, and the
    // localScale set below brings it back to pixels.
    const Vector2 size{view.width / s, view.height / s};
    if (rt->anchorMin() != Vector2::zero()) rt->set_anchorMin(Vector2::zero());
    if (rt->anchorMax() != Vector2::zero()) rt->set_anchorMax(Vector2::zero());
    if (rt->sizeDelta() != size) rt->set_sizeDelta(size);
    if (!cam) {
        rt->localPosition = {view.width * 0.5f, view.height * 0.5f, 0.0f};
        rt->localScale = {s, s, s};
        return;
    }
    // One screen pixel in world units at the canvas plane.
    const Vector3 top = cam->ScreenToWorldPoint({view.x, view.y + view.height, planeDistance});
    const Vector3 bottom = cam->ScreenToWorldPoint({view.x, view.y, planeDistance});
    // If the view is 1000 pixels high and spans 10 world units, a pixel is 0.01 units, and scale 2
    // gives a localScale of 0.02. An empty view falls back to 1 to avoid dividing by zero.
    const float unit = view.height > 0.0f ? Vector3::Distance(top, bottom) / view.height : 1.0f;
    rt->set_position(cam->ScreenToWorldPoint({view.x + view.width * 0.5f, view.y + view.height * 0.5f, planeDistance}));
    rt->set_rotation(cam->transform()->rotation());
    rt->localScale = {s * unit, s * unit, s * unit};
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
    // The rect is updated before the broadcast, so behaviours that react to it find the new size.
    UpdateRootRect();
    Behaviour::BroadcastToSubtree(gameObject(), &Behaviour::OnCanvasHierarchyChanged);
}

void Canvas::OnDisable() {
    std::erase_if(Enabled(), [&](const Handle<Canvas>& h) { return !h || h.get() == this; });
    Behaviour::BroadcastToSubtree(gameObject(), &Behaviour::OnCanvasHierarchyChanged);
}

Rect Canvas::PixelAdjustRect(const RectTransform& rt, const Rect& r) const {
    if (!pixelPerfect || renderMode == RenderMode::WorldSpace) return r;
    const Canvas* root = rootCanvas();
    const Transform* space = root ? root->transform() : nullptr;
    if (!space) return r;
    // Canvas space times the scale factor is device pixels for screen-space canvases.
    const float s = root->scaleFactor > 0.0f ? root->scaleFactor : 1.0f;
    // Snapping happens in the root canvas's space, and the inverse brings the result back to the
    // space of rt.
    const Matrix4x4 toCanvas = space->worldToLocalMatrix() * rt.localToWorldMatrix();
    const Matrix4x4 fromCanvas = toCanvas.inverse();
    auto snap = [&](float x, float y) {
        const Vector3 c = toCanvas.MultiplyPoint3x4({x, y, 0.0f});
        // At scale 2, an x of 10.3 becomes 20.6 pixels, rounds to 21 and returns as 10.5.
        const Vector3 px{std::nearbyint(c.x * s) / s, std::nearbyint(c.y * s) / s, c.z};
        return fromCanvas.MultiplyPoint3x4(px);
    };
    // The two opposite corners are rounded separately, so the rect can change size as well as
    // move.
    const Vector3 lo = snap(r.xMin(), r.yMin());
    const Vector3 hi = snap(r.xMax(), r.yMax());
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

}  // namespace engine
