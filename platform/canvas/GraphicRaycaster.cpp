#include "platform/canvas/GraphicRaycaster.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasRenderer.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/GraphicRegistry.h"
#include "platform/canvas/ICanvasRaycastFilter.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/GameObject.h"
#include "platform/device/SystemInfo.h"
#include "platform/events/PointerEventData.h"

namespace engine::ui {

namespace {
// Hierarchy order from root: later objects draw over earlier ones.
void Number(const GameObject* go, std::unordered_map<const GameObject*, int>& order) {
    order.emplace(go, static_cast<int>(order.size()));
    for (auto& c : go->children()) Number(c.get(), order);
}
}  // namespace

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

int GraphicRaycaster::sortOrderPriority() const {
    Canvas* c = canvas();
    return c && c->renderMode == RenderMode::ScreenSpaceOverlay ? c->sortingOrder : INT_MIN;
}

int GraphicRaycaster::renderOrderPriority() const {
    Canvas* c = canvas();
    if (!c || c->renderMode != RenderMode::ScreenSpaceOverlay) return INT_MIN;
    const auto all = Canvas::allCanvases();
    const auto it = std::find(all.begin(), all.end(), c->rootCanvas());
    return it == all.end() ? INT_MIN : static_cast<int>(it - all.begin());
}

bool GraphicRaycaster::RectangleContainsScreenPoint(const RectTransform& rt, Vector2 screenPoint) {
    // A ray from in front of the screen along +z, met with the rectangle's plane.
    const Vector3 origin(screenPoint.x, screenPoint.y, -100.0f);
    const Vector3 dir = Vector3::forward();
    const Vector3 normal = rt.rotation() * Vector3(0, 0, -1);
    const float facing = Vector3::Dot(dir, normal);
    if (std::fabs(facing) < 1e-6f) return false;
    const float t = Vector3::Dot(rt.position() - origin, normal) / facing;
    const Vector3 local = rt.InverseTransformPoint(origin + dir * t);
    const Rect r = rt.rect();
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

bool GraphicRaycaster::GraphicAccepts(const Graphic& g, Vector2 screenPoint, Camera* eventCamera) {
    if (!g.isActiveAndEnabled()) return false;
    for (GameObject* go = g.gameObject(); go; go = go->parent()) {
        bool stop = false;
        for (auto* c : go->GetComponents<Component>()) {
            if (auto* canvas = dynamic_cast<Canvas*>(c); canvas && canvas->overrideSorting) stop = true;
            auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c);
            if (!filter) continue;
            if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->enabled()) continue;
            if (!filter->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
        }
        if (stop) break;
    }
    return true;
}

void GraphicRaycaster::Raycast(events::PointerEventData& eventData, std::vector<events::RaycastResult>& results) {
    Canvas* c = canvas();
    if (!c) return;
    const std::vector<Graphic*> graphics = GraphicRegistry::GetRaycastableGraphicsForCanvas(c);
    if (graphics.empty()) return;
    const Vector2 pos = eventData.position;
    if (pos.x < 0 || pos.y < 0 || pos.x > static_cast<float>(Screen::width()) || pos.y > static_cast<float>(Screen::height()))
        return;

    std::unordered_map<const GameObject*, int> order;
    Number(c->rootCanvas() ? c->rootCanvas()->gameObject() : c->gameObject(), order);
    struct Hit {
        Graphic* graphic;
        int depth;
    };
    std::vector<Hit> hits;
    for (Graphic* g : graphics) {
        CanvasRenderer* cr = g->canvasRenderer();
        RectTransform* rt = g->rectTransform();
        if (!g->raycastTarget() || !rt || (cr && cr->cull)) continue;
        const auto depth = order.find(g->gameObject());
        if (depth == order.end()) continue;  // not under this canvas tree: not drawn by it
        if (!RectangleContainsScreenPoint(*rt, pos)) continue;
        if (!GraphicAccepts(*g, pos, eventCamera())) continue;
        hits.push_back({g, depth->second});
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.depth > b.depth; });

    int index = 0;
    for (const Hit& h : hits) {
        const Vector3 facing = h.graphic->transform()->rotation() * Vector3::forward();
        if (ignoreReversedGraphics && Vector3::Dot(Vector3::forward(), facing) <= 0) continue;
        events::RaycastResult r;
        r.gameObject = h.graphic->gameObject();
        r.module = this;
        r.distance = 0;
        r.screenPosition = pos;
        r.index = static_cast<float>(index++);
        r.depth = h.depth;
        r.sortingLayer = 0;
        r.sortingOrder = c->sortingOrder;
        r.worldPosition = Vector3(pos.x, pos.y, 0);
        r.worldNormal = -facing;
        results.push_back(r);
    }
}

}  // namespace engine::ui
