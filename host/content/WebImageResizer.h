#pragma once
#include <cstdint>

#include "platform/canvas/RectTransform.h"
#include "platform/math/Vector2.h"

namespace Corvina {

// Sizes a rectangle to a web image, optionally fitted to a box.
class WebImageResizer {
public:
    WebImageResizer() = delete;

    // The size for an originWidth x originHeight image in a fitWidth x fitHeight box
    // (0 = that direction free); overflow fills the box, letting the other direction
    // exceed it, instead of fitting inside. Integer arithmetic, truncating; results
    // beyond the 32-bit range are clamped.
    static engine::Vector2 FitSize(int32_t fitWidth, int32_t fitHeight, bool overflow, int32_t originWidth,
                                   int32_t originHeight);
    // Sets rectTrans's size (current anchors kept) to FitSize(...). Null does nothing.
    static void Resize(engine::RectTransform* rectTrans, int32_t fitWidth, int32_t fitHeight, bool overflow,
                       int32_t originWidth, int32_t originHeight);
};

}  // namespace Corvina
