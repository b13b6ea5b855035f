#pragma once
#include <memory>
#include <string>

#include "platform/core/Object.h"

namespace engine {

// A named call placed at a time of a clip. When playback passes it, the animator
// hands it to the components of its object (AnimationEventReceiver).
struct AnimationEvent {
    std::string functionName;
    std::string stringParameter;
    int intParameter = 0;
    float floatParameter = 0.0f;
    std::shared_ptr<Object> objectReferenceParameter;  // an asset, or none
    float time = 0.0f;                                 // seconds from the clip's start
};

}  // namespace engine
