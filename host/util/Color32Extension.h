#pragma once
#include "platform/math/Color32.h"

namespace Extensions {

class Color32Extension {
public:
    // True when r, g, b and a are all equal.
    static bool Equal(engine::Color32 a, engine::Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
};

}  // namespace Extensions
