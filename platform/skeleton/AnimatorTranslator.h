#pragma once
#include <memory>

#include "platform/core/Object.h"
#include "platform/skeleton/SkeletonData.h"

namespace engine {
class Animator;
}

namespace engine::skeleton {

class Skeleton;

// Poses a skeleton from what an animator plays: each layer's current clip names the
// skeleton animation of the same name, applied at the clip's time (normalised time ×
// the animation's duration, wrapped when the clip loops). The first layer replaces
// the keyed values, later layers blend in by their clip's weight. Clips without an
// animation of their name are skipped.
//   AnimatorTranslator t; t.Initialize(animator, data); each frame: t.Apply(skeleton);
// Main thread only.
class AnimatorTranslator {
public:
    // Binds to animator (may be null: Apply then does nothing) and the skeleton data.
    void Initialize(Animator* animator, std::shared_ptr<const SkeletonData> data);
    // Applies the animator's current clips; false when nothing was applied.
    bool Apply(Skeleton& skeleton) const;
    Animator* animator() const { return animator_.get(); }

private:
    Handle<Animator> animator_;
    std::shared_ptr<const SkeletonData> data_;
};

}  // namespace engine::skeleton
