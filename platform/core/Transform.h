#pragma once
#include <string_view>

#include "platform/core/Component.h"

namespace engine {

// The object's place in the hierarchy (the hierarchy itself lives on GameObject).
// Spatial values are added by the math layer's TransformSpace.
class Transform : public Component {
public:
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
