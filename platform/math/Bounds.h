#pragma once
#include "platform/math/Vector3.h"

namespace engine {

// An axis-aligned box: its centre and its full size.
struct Bounds {
    Vector3 center;
    Vector3 size;

    Vector3 extents() const { return {size.x * 0.5f, size.y * 0.5f, size.z * 0.5f}; }
    Vector3 min() const { return {center.x - size.x * 0.5f, center.y - size.y * 0.5f, center.z - size.z * 0.5f}; }
    Vector3 max() const { return {center.x + size.x * 0.5f, center.y + size.y * 0.5f, center.z + size.z * 0.5f}; }
};

}  // namespace engine
