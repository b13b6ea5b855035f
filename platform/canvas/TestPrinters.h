/*
 * Prints math types as readable text when a canvas test fails. GoogleTest finds PrintTo by
 * argument-dependent lookup, so the overloads must stay in the namespace of the types they print.
 */
#pragma once
#include <ostream>

#include "platform/math/Color32.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

// Readable failure messages for the math types in canvas tests.
namespace engine {
inline void PrintTo(const Vector2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const Vector3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline void PrintTo(const Vector4& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "Rect(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
// The channels are cast to int because a stream would write byte-sized values as characters.
inline void PrintTo(const Color32& c, std::ostream* os) {
    *os << "RGBA(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace engine
