/*
 * Derives rectangles and anchored positions on demand from anchors, size, pivot and localPosition;
 * neither is cached. Since the anchor reference moves with those values, each layout setter goes
 * through KeepingAnchoredPositions, which saves the subtree's anchored positions, applies the
 * change and writes them back as new local positions.
 */
#include "platform/canvas/RectTransform.h"

#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace engine {

namespace {
struct Saved {
    RectTransform* rt;
    Vector2 anchored;
};
// Depth first, this object included. A child with a plain transform ends its branch, so rect
// transforms below it are not saved.
void Collect(RectTransform* rt, std::vector<Saved>& out) {
    out.push_back({rt, rt->anchoredPosition()});
    GameObject* go = rt->gameObject();
    if (!go) return;
    for (auto& ch : go->children())
        if (auto* c = dynamic_cast<RectTransform*>(ch->transform())) Collect(c, out);
}
}  // namespace

template <class F>
void RectTransform::KeepingAnchoredPositions(F&& change) {
    // Saved before the change, because afterwards the same localPosition would give a different
    // anchored position.
    std::vector<Saved> saved;
    Collect(this, saved);
    const Rect before = rect();
    change();
    // A rect never depends on positions, so the order of restoring is free.
    for (auto& s : saved) s.rt->set_anchoredPosition(s.anchored);
    // Descendants' rectangles follow this one, so they hear of it too.
    if (rect() != before) Behaviour::BroadcastToSubtree(gameObject(), &Behaviour::OnRectTransformDimensionsChange);
}

void RectTransform::set_anchorMin(Vector2 v) { KeepingAnchoredPositions([&] { anchorMin_ = v; }); }
void RectTransform::set_anchorMax(Vector2 v) { KeepingAnchoredPositions([&] { anchorMax_ = v; }); }
void RectTransform::set_sizeDelta(Vector2 v) { KeepingAnchoredPositions([&] { sizeDelta_ = v; }); }
void RectTransform::set_pivot(Vector2 v) { KeepingAnchoredPositions([&] { pivot_ = v; }); }

RectTransform* RectTransform::parentRect() const { return From(parent()); }

// Recurses up through the rect transform parents. With a parent 200 wide, anchors 0 to 1,
// sizeDelta -20 and pivot 0.5, the width is 180 and x is -90.
Rect RectTransform::rect() const {
    Vector2 parentSize{0.0f, 0.0f};
    if (RectTransform* p = parentRect()) parentSize = p->rect().size();
    const float w = parentSize.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
    const float h = parentSize.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
    return Rect(-pivot_.x * w, -pivot_.y * h, w, h);
}

Vector2 RectTransform::AnchorReference() const {
    RectTransform* p = parentRect();
    if (!p) return {0.0f, 0.0f};
    const Rect pr = p->rect();
    const float ax = anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x;
    const float ay = anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y;
    return {pr.x + ax * pr.width, pr.y + ay * pr.height};
}

Vector2 RectTransform::anchoredPosition() const {
    const Vector2 ref = AnchorReference();
    return {localPosition.x - ref.x, localPosition.y - ref.y};
}

void RectTransform::set_anchoredPosition(Vector2 v) {
    // Uses the current anchors and pivot, so set those first when placing an object; z is left
    // alone.
    const Vector2 ref = AnchorReference();
    localPosition.x = v.x + ref.x;
    localPosition.y = v.y + ref.y;
}

Vector3 RectTransform::anchoredPosition3D() const {
    const Vector2 a = anchoredPosition();
    return {a.x, a.y, localPosition.z};
}

void RectTransform::set_anchoredPosition3D(Vector3 v) {
    set_anchoredPosition({v.x, v.y});
    localPosition.z = v.z;
}

RectTransform* RectTransform::Ensure(GameObject* go) {
    if (!go) return nullptr;
    if (auto* rt = dynamic_cast<RectTransform*>(go->transform())) return rt;
    auto rt = std::make_shared<RectTransform>();
    // Taken before the move empties rt; the object holds the transform from then on.
    RectTransform* raw = rt.get();
    go->ReplaceTransform(std::move(rt));
    return raw;
}

GameObject* CreateUIObject(std::string name, GameObject* parent) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    RectTransform::Ensure(go);
    return go;
}

}  // namespace engine
