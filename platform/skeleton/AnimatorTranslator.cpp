/*
 * Carries what an animator plays over to a skeleton by matching clip names to animation names.
 * Apply writes local bone values, slot colours and attachments, so the skeleton's world transforms
 * must be recomputed afterwards, before a mesh is built from it.
 */
#include "platform/skeleton/AnimatorTranslator.h"

#include <algorithm>

#include "platform/motion/AnimationClip.h"
#include "platform/motion/Animator.h"

namespace engine::skeleton {

void AnimatorTranslator::Initialize(Animator* animator, std::shared_ptr<const SkeletonData> data) {
    animator_ = animator;
    data_ = std::move(data);
}

bool AnimatorTranslator::Apply(Skeleton& skeleton) const {
    Animator* a = animator_.get();
    if (!a || !data_) return false;
    bool applied = false;
    for (int layer = 0; layer < a->layerCount(); ++layer) {
        const AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(layer);
        for (const AnimatorClipInfo& clip : a->GetCurrentAnimatorClipInfo(layer)) {
            if (!clip.clip) continue;
            const Animation* anim = data_->FindAnimation(clip.clip->name);
            if (!anim) continue;
            const bool loop = clip.clip->isLooping();
            // A clip that does not loop holds its last pose once played through.
            const float cycles = loop ? info.normalizedTime : std::min(info.normalizedTime, 1.0f);
            // With a 2 s animation, a normalizedTime of 1.25 gives 2.5 s, which wraps to 0.5 s
            // when looping; otherwise cycles stops at 1 and the time at 2 s.
            anim->Apply(skeleton, cycles * anim->duration, loop, layer == 0 ? 1.0f : clip.weight);
            applied = true;
        }
    }
    return applied;
}

}  // namespace engine::skeleton
