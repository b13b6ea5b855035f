#pragma once
#include <string>

#include "platform/core/Transform.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

namespace engine {

class GameObject;

// The transform of UI objects: a rectangle placed by anchors in its parent's
// rectangle. The anchored position is the pivot's offset from the anchor
// reference point (anchors interpolated by the pivot); it is derived from
// localPosition, and changing a rectangle keeps every descendant's anchored
// position, as the engine's layout does.
class RectTransform : public Transform {
public:
    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 pivot() const { return pivot_; }
    void set_anchorMin(Vector2 v);
    void set_anchorMax(Vector2 v);
    void set_sizeDelta(Vector2 v);
    void set_pivot(Vector2 v);

    Vector2 anchoredPosition() const;
    void set_anchoredPosition(Vector2 v);
    // The anchored position with localPosition.z.
    Vector3 anchoredPosition3D() const;
    void set_anchoredPosition3D(Vector3 v);

    // The rectangle in local space, the pivot at the origin: its size is the
    // parent's size times (anchorMax - anchorMin) plus sizeDelta; without a rect
    // transform parent the parent size is zero.
    Rect rect() const;
    // The parent's rect transform, or null.
    RectTransform* parentRect() const;
    bool IsRectTransform() const override { return true; }
    // t as a rect transform, or null.
    static RectTransform* From(Transform* t) { return t && t->IsRectTransform() ? static_cast<RectTransform*>(t) : nullptr; }

    // The object's rect transform, replacing its plain transform when it has none
    // (use this, not AddComponent, which would add a second transform).
    static RectTransform* Ensure(GameObject* go);

private:
    // Applies change while keeping this object's and its descendants' anchored positions.
    template <class F> void KeepingAnchoredPositions(F&& change);
    Vector2 AnchorReference() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    Vector2 pivot_{0.5f, 0.5f};
};

// A new active object with a rect transform, under parent (null = scene root).
GameObject* CreateUIObject(std::string name, GameObject* parent = nullptr);

}  // namespace engine
