#pragma once
#include <string>

#include "platform/motion/AnimationEvent.h"

namespace engine {

// A clip event with only a function name and a time, for tests.
inline AnimationEvent Ev(std::string functionName, float time) {
    AnimationEvent e;
    e.functionName = std::move(functionName);
    e.time = time;
    return e;
}

}  // namespace engine
