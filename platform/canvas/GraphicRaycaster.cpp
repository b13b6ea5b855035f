/*
 * Turns a pointer position into a front-to-back list of the graphics under it on one canvas.
 * Raycast takes candidates from the graphic registry, numbers the root canvas's object tree to
 * learn the draw order, drops what the pointer misses or a filter refuses, then sorts and appends
 * results. eventCamera picks the projection used by the bounds check, the rectangle test, the
 * filters and the world position, so these agree. Nothing is cached between calls, so a hierarchy
 * change shows in the next raycast.
 */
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
#include "platform/canvas/RectTransformUtility.h"
#include "platform/core/GameObject.h"
#include "platform/device/SystemInfo.h"
#include "platform/events/PointerEventData.h"
#include "platform/render/Camera.h"

namespace engine::ui {

namespace {
// Hierarchy order from root: later objects draw over earlier ones.
void Number(const GameObject* go, std::unordered_map<const GameObject*, int>& order) {
    // Preorder numbering: a root gets 0, its first child 1, that child's child 2, the root's
    // second child 3.
    order.emplace(go, static_cast<int>(order.size()));
    for (auto& c : go->children()) Number(c.get(), order);
}
}  // namespace

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

int GraphicRaycaster::sortOrderPriority() const {
    Canvas* c = canvas();
    // INT_MIN is the lowest int, so no overlay's sorting order can rank below a canvas drawn
    // through a camera.
    return c && c->renderMode == RenderMode::ScreenSpaceOverlay ? c->sortingOrder : INT_MIN;
}

int GraphicRaycaster::renderOrderPriority() const {
    Canvas* c = canvas();
    if (!c || c->renderMode != RenderMode::ScreenSpaceOverlay) return INT_MIN;
    const auto all = Canvas::allCanvases();
    // A nested canvas ranks by its root's place in the list.
    const auto it = std::find(all.begin(), all.end(), c->rootCanvas());
    return it == all.end() ? INT_MIN : static_cast<int>(it - all.begin());
}

Camera* GraphicRaycaster::eventCamera() const {
    Canvas* c = canvas();
    if (!c || c->renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    Camera* cam = c->worldCamera.get();
    if (cam || c->renderMode == RenderMode::ScreenSpaceCamera) return cam;
    // Reached by a world-space canvas without a camera of its own; a camera canvas has already
    // returned, possibly with null.
    return Camera::main();
}

bool GraphicRaycaster::RectangleContainsScreenPoint(const RectTransform& rt, Vector2 screenPoint, const Camera* cam) {
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(&rt, screenPoint, cam, local)) return false;
    const Rect r = rt.rect();
    // The test runs in rt's local space, so a rotated or scaled rectangle needs no special case.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

bool GraphicRaycaster::GraphicAccepts(const Graphic& g, Vector2 screenPoint, Camera* eventCamera) {
    if (!g.isActiveAndEnabled()) return false;
    for (GameObject* go = g.gameObject(); go; go = go->parent()) {
        bool stop = false;
        for (auto* c : go->GetComponents<Component>()) {
            // Stopping waits until the object's other components are seen, so a filter beside the
            // overriding canvas still counts, whatever the component order.
            if (auto* canvas = dynamic_cast<Canvas*>(c); canvas && canvas->overrideSorting) stop = true;
            auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c);
            if (!filter) continue;
            // A filter that is no Behaviour has no enabled flag and is asked regardless.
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
    Camera* cam = eventCamera();
    // Pointers outside the screen, or outside the camera's viewport, hit nothing here.
    const Rect view = cam ? cam->pixelRect()
                          : Rect(0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    if (pos.x < view.xMin() || pos.y < view.yMin() || pos.x > view.xMax() || pos.y > view.yMax()) return;

    std::unordered_map<const GameObject*, int> order;
    // Numbering starts at the root canvas, not this one, so depths from nested canvases of one
    // tree are comparable.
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
        // The rectangle test comes first, sparing graphics away from the pointer the walk up their
        // parents.
        if (!RectangleContainsScreenPoint(*rt, pos, cam)) continue;
        if (!GraphicAccepts(*g, pos, cam)) continue;
        hits.push_back({g, depth->second});
    }
    // Highest depth first. Two graphics tie only when they share an object, and then keep
    // registration order.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.depth > b.depth; });

    const Vector3 viewDir = cam ? cam->transform()->rotation() * Vector3::forward() : Vector3::forward();
    int index = 0;
    for (const Hit& h : hits) {
        const Vector3 facing = h.graphic->transform()->rotation() * Vector3::forward();
        // A graphic turned 180 degrees about y gives -1 and one seen edge-on gives 0; both are
        // skipped, before index advances, so indices stay consecutive.
        if (ignoreReversedGraphics && Vector3::Dot(viewDir, facing) <= 0) continue;
        // Without a camera, the pixel position itself serves as the world position.
        Vector3 world(pos.x, pos.y, 0);
        if (cam) RectTransformUtility::ScreenPointToWorldPointInRectangle(h.graphic->rectTransform(), pos, cam, world);
        events::RaycastResult r;
        r.gameObject = h.graphic->gameObject();
        r.module = this;
        r.distance = cam ? Vector3::Distance(cam->transform()->position(), world) : 0.0f;
        r.screenPosition = pos;
        r.index = static_cast<float>(index++);
        r.depth = h.depth;
        r.sortingLayer = 0;
        r.sortingOrder = c->sortingOrder;
        r.worldPosition = world;
        r.worldNormal = -facing;
        // Appends without clearing, so hits already in results stay.
        results.push_back(r);
    }
}

}  // namespace engine::ui
