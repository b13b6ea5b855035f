#pragma once
#include "platform/core/Object.h"

namespace engine {

class GameObject;
class Transform;

// Something attached to a game object. Lifetime is the game object's.
class Component : public Object {
public:
    // The owning game object; valid while the component is not destroyed.
    GameObject* gameObject() const { return gameObject_; }
    // The owner's transform.
    Transform* transform() const;
    template <class T> T* GetComponent() const;

protected:
    void OnDestroyObject() override;

private:
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
};

}  // namespace engine
