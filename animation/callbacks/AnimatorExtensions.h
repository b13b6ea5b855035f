#pragma once
#include <string>

#include "platform/motion/Animator.h"

namespace Corvina {

class AnimatorExtensions {
public:
    // True when animator declares a parameter of that kind named exactly name
    // (scanned in declaration order); false for no animator.
    static bool HasParameterOfType(const engine::Animator* animator, const std::string& name,
                                   engine::AnimatorControllerParameterType type);
};

}  // namespace Corvina
