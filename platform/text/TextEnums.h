#pragma once

namespace engine {

// Where text sits in its rectangle (values as the engine numbers them).
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

// Whether lines wider than the rectangle break (Wrap) or run past it (Overflow).
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
// Whether lines below the rectangle are dropped (Truncate) or drawn (Overflow).
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

}  // namespace engine
