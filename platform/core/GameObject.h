#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace engine {

class Scene;
class Transform;
class Behaviour;

// A node of a scene: a name, an active flag, components and child objects.
// The first component is always its Transform (or a subclass of it).
class GameObject : public Object {
public:
    // Creates an active object with a Transform in the active scene, or under parent.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // Finds the first active object with this name in the loaded scenes.
    static GameObject* Find(std::string_view name);

    ~GameObject() override;

    Transform* transform() const { return transform_; }
    Scene* scene() const;
    GameObject* parent() const { return parent_; }
    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    // Changes whenever a component is added, removed or the transform replaced, so
    // lookups can be cached until it changes.
    uint32_t componentsVersion() const { return componentsVersion_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Activates or deactivates; runs OnEnable/OnDisable on the affected components.
    void SetActive(bool active);

    // Re-parents (null = scene root of the current scene). Keeps the object alive.
    void SetParent(GameObject* parent);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);

    // Adds a component of type T; on an active object runs Awake and OnEnable now.
    // Adding a Transform subclass (a rect transform) replaces the transform.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        if constexpr (std::is_base_of_v<Transform, T>) ReplaceTransform(std::move(c));
        else Attach(std::move(c));
        return raw;
    }
    // The first component of type T (or derived), not yet destroyed, or null.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->IsDestroyRequested())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->IsDestroyRequested())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive objects only with includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    // This object first, then each parent; inactive objects only with includeInactive.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* g = this; g; g = g->parent_) {
            if (!includeInactive && !g->activeInHierarchy()) continue;
            if (auto* t = g->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
    }

    // Replaces the transform by a subclass (a UI rect transform), keeping hierarchy.
    void ReplaceTransform(std::shared_ptr<Transform> t);
    // Detaches and destroys one component now (used by the destroy pass).
    void RemoveComponent(Component* c);

    // Internal: scene membership for root objects.
    void SetSceneInternal(Scene* s) { scene_ = s; }
    // Internal: engine-wide lifecycle walk.
    void PropagateActive(bool becameActive);

protected:
    void OnDestroyObject() override;

private:
    friend class Scene;
    void Attach(std::shared_ptr<Component> c);
    std::shared_ptr<GameObject> DetachFromParent();

    Transform* transform_ = nullptr;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  // for roots; children ask their root
    bool activeSelf_ = true;
    uint32_t componentsVersion_ = 0;
    std::vector<std::shared_ptr<Component>> components_;
    std::vector<std::shared_ptr<GameObject>> children_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace engine
