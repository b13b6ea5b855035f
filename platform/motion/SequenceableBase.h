#pragma once
#include "platform/motion/TweenEnums.h"

namespace engine::tween {

// What a sequence holds: a tween or a callback, placed at a time of the sequence.
class SequenceableBase {
public:
    virtual ~SequenceableBase() = default;

    TweenType tweenType() const { return tweenType_; }
    // Where the item starts and ends inside its sequence, in seconds (0 outside one).
    float sequencedPosition() const { return sequencedPosition_; }
    float sequencedEndPosition() const { return sequencedEndPosition_; }

protected:
    explicit SequenceableBase(TweenType type) : tweenType_(type) {}
    SequenceableBase(const SequenceableBase&) = delete;
    SequenceableBase& operator=(const SequenceableBase&) = delete;

    friend class Sequence;
    TweenType tweenType_;
    float sequencedPosition_ = 0;
    float sequencedEndPosition_ = 0;
};

}  // namespace engine::tween
