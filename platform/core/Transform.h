#pragma once
#include <string_view>

#include "platform/core/Component.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace engine {

// Position, rotation and scale relative to the parent; the hierarchy itself lives on GameObject.
class Transform : public Component {
public:
    Vector3 localPosition{0, 0, 0};
    Quaternion localRotation = Quaternion::identity();
    Vector3 localScale{1, 1, 1};

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 position() const { return localToWorldMatrix().MultiplyPoint3x4(Vector3::zero()); }
    void set_position(const Vector3& world);
    // World rotation: the parents' rotations times localRotation.
    Quaternion rotation() const;
    void set_rotation(const Quaternion& world);
    // Rotations as Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void set_eulerAngles(const Vector3& degrees) { set_rotation(Quaternion::Euler(degrees)); }
    Vector3 localEulerAngles() const { return localRotation.eulerAngles(); }
    void set_localEulerAngles(const Vector3& degrees) { localRotation = Quaternion::Euler(degrees); }
    // The world scale as the diagonal of the world matrix with its rotation taken
    // out; exact without skew (a non-uniformly scaled, rotated parent makes it lossy).
    Vector3 lossyScale() const;
    Vector3 TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(const Vector3& p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }

    // True for the UI's rect transform (a cheap test for code that asks on every rebuild).
    virtual bool IsRectTransform() const { return false; }

    Transform* parent() const;
    void SetParent(Transform* parent);
    int childCount() const;
    // The child at index, or null when out of range.
    Transform* GetChild(int index) const;
    void SetAsFirstSibling();
    void SetAsLastSibling();
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    // A direct child by name, or null.
    Transform* Find(std::string_view childName) const;
};

}  // namespace engine
