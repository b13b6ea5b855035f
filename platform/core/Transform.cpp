/*
 * Computes world-space values from the local ones by walking up the parents on demand; nothing is
 * cached, so a changed ancestor shows in the next call. The hierarchy calls forward to the owning
 * GameObject and fall back to null, 0 or no action without one.
 */
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"

namespace engine {

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 m = Matrix4x4::TRS(localPosition, localRotation, localScale);
    // The parent's matrix goes on the left, so a point passes through the local transform first.
    if (Transform* p = parent()) return p->localToWorldMatrix() * m;
    return m;
}

void Transform::set_position(const Vector3& world) {
    Transform* p = parent();
    localPosition = p ? p->worldToLocalMatrix().MultiplyPoint3x4(world) : world;
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation;
    // Ancestors multiply from the left, nearest first, giving root * ... * parent * local.
    for (Transform* p = parent(); p; p = p->parent()) q = p->localRotation * q;
    return q;
}

void Transform::set_rotation(const Quaternion& world) {
    Transform* p = parent();
    // Solves parent * local = world for local, so rotation() then returns the requested value.
    localRotation = p ? Quaternion::Inverse(p->rotation()) * world : world;
}

Vector3 Transform::lossyScale() const {
    Matrix4x4 m = Matrix4x4::Rotate(Quaternion::Inverse(rotation())) * localToWorldMatrix();
    return {m(0, 0), m(1, 1), m(2, 2)};
}

Transform* Transform::parent() const {
    auto* go = gameObject();
    return go && go->parent() ? go->parent()->transform() : nullptr;
}

void Transform::SetParent(Transform* p) {
    if (auto* go = gameObject()) go->SetParent(p ? p->gameObject() : nullptr);
}

int Transform::childCount() const { return gameObject() ? static_cast<int>(gameObject()->children().size()) : 0; }

Transform* Transform::GetChild(int index) const {
    if (!gameObject() || index < 0 || index >= childCount()) return nullptr;
    return gameObject()->children()[index]->transform();
}

void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
int Transform::GetSiblingIndex() const { return gameObject() ? gameObject()->GetSiblingIndex() : 0; }
void Transform::SetSiblingIndex(int index) {
    if (gameObject()) gameObject()->SetSiblingIndex(index);
}

// Compares whole names of direct children. A child already marked for destruction is skipped, so a
// replacement with the same name is found.
Transform* Transform::Find(std::string_view childName) const {
    if (!gameObject()) return nullptr;
    for (auto& ch : gameObject()->children())
        if (ch->name == childName && !ch->IsDestroyRequested()) return ch->transform();
    return nullptr;
}

}  // namespace engine
