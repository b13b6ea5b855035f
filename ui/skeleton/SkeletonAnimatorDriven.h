#pragma once
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/motion/Animator.h"
#include "platform/skeleton/AnimatorTranslator.h"

namespace Corvina {

// A skeleton graphic (Base: SkeletonGraphic or SkeletonGraphicLobby) posed by the
// animator on its own object instead of its own animation state: the translator,
// made at the first initialisation, applies the animator's current clips. Its bone
// callbacks are lists of its own (UpdateLocal, UpdateWorld and UpdateComplete name
// them here, hiding the base's). Main thread only.
template <class Base>
class SkeletonAnimatorDriven : public Base {
public:
    using UpdateBonesDelegate = typename Base::UpdateBonesDelegate;

    std::unique_ptr<engine::skeleton::AnimatorTranslator> translator;
    std::vector<UpdateBonesDelegate> _UpdateLocal, _UpdateWorld, _UpdateComplete;
    std::vector<UpdateBonesDelegate>& UpdateLocal = _UpdateLocal;
    std::vector<UpdateBonesDelegate>& UpdateWorld = _UpdateWorld;
    std::vector<UpdateBonesDelegate>& UpdateComplete = _UpdateComplete;

    // The base initialisation, then (whatever it did) the translator bound to the
    // object's animator and the skeleton data; again on every initialisation.
    void Initialize(bool overwrite) override {
        Base::Initialize(overwrite);
        if (!translator) translator = std::make_unique<engine::skeleton::AnimatorTranslator>();
        auto* asset = this->skeletonDataAsset.get();
        translator->Initialize(this->gameObject()->template GetComponent<engine::Animator>(),
                               asset ? asset->GetSkeletonData() : nullptr);
    }

protected:
    // The animator-driven step: the animator's pose, then the bone callbacks. The
    // runtime's own state does not advance, freeze is not consulted.
    void AnimatorStep() {
        if (!this->skeleton_) return;
        if (translator) translator->Apply(*this->skeleton_);
        this->PoseBones(_UpdateLocal, _UpdateWorld, _UpdateComplete);
    }
};

}  // namespace Corvina
