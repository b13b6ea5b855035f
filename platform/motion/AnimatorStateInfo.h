#pragma once
#include <memory>
#include <string_view>

namespace engine {

class AnimationClip;

// Where a layer of an animator stands: its state and how far it has played.
struct AnimatorStateInfo {
    int shortNameHash = 0;
    int fullPathHash = 0;
    int tagHash = 0;
    float normalizedTime = 0.0f;  // cycles played: 0.5 is half way through the first
    float length = 0.0f;          // seconds of one cycle at the state's speed
    float speed = 1.0f;
    bool loop = false;
    // True when name is the state's name or "<layer>.<name>".
    bool IsName(std::string_view name) const;
    bool IsTag(std::string_view tag) const;
};

// A clip a layer plays, with its weight in the layer's result.
struct AnimatorClipInfo {
    std::shared_ptr<AnimationClip> clip;
    float weight = 1.0f;
};

}  // namespace engine
