/*
 * Answers whether an animator declares a parameter of a given type and name; type is compared
 * first, sparing needless string compares.
 */
#include "animation/callbacks/AnimatorExtensions.h"

namespace Corvina {

bool AnimatorExtensions::HasParameterOfType(const engine::Animator* animator, const std::string& name,
                                            engine::AnimatorControllerParameterType type) {
    if (!animator) return false;
    for (const auto& p : animator->parameters())
        if (p.type == type && p.name == name) return true;
    return false;
}

}  // namespace Corvina
