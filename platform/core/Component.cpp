#include "platform/core/Component.h"

#include "platform/core/DestroyQueue.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace engine {

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

void Component::OnDestroyObject() {
    // Destroying the transform alone would orphan the object: destroy the object.
    if (gameObject_ && static_cast<Component*>(gameObject_->transform()) == this) {
        DestroyQueue::DestroyNow(gameObject_);
        return;
    }
    if (gameObject_ && !gameObject_->IsDestroyed()) gameObject_->RemoveComponent(this);
}

}  // namespace engine
