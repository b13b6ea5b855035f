/*
 * Gives the Lua binding its conversions for the engine's math, curve, gradient, routine handle and
 * time span types. Each Convert specialization takes its whole behaviour from ValueConvert of the
 * same type and adds nothing of its own. C++ requires a specialization to be declared before the
 * first use that would instantiate the general template, so code that passes one of these types to
 * or from Lua has to include this header first.
 */
#pragma once
// Engine value types travel to and from Lua as copies.
#include "platform/core/Routine.h"
#include "platform/core/TimeSpan.h"
#include "platform/lua/Stack.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Gradient.h"
#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Color32.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Ray.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector2Int.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace lua {
// Since a script holds a copy, changing a field of a value it has read leaves the engine's own
// value as it was; the script has to assign the whole value back for the change to arrive.
template <> struct Convert<engine::Vector2> : ValueConvert<engine::Vector2> {};
template <> struct Convert<engine::Vector2Int> : ValueConvert<engine::Vector2Int> {};
template <> struct Convert<engine::Vector3> : ValueConvert<engine::Vector3> {};
template <> struct Convert<engine::Vector4> : ValueConvert<engine::Vector4> {};
template <> struct Convert<engine::Quaternion> : ValueConvert<engine::Quaternion> {};
template <> struct Convert<engine::Color> : ValueConvert<engine::Color> {};
template <> struct Convert<engine::Color32> : ValueConvert<engine::Color32> {};
template <> struct Convert<engine::Rect> : ValueConvert<engine::Rect> {};
template <> struct Convert<engine::Ray> : ValueConvert<engine::Ray> {};
template <> struct Convert<engine::AnimationCurve> : ValueConvert<engine::AnimationCurve> {};
template <> struct Convert<engine::Gradient> : ValueConvert<engine::Gradient> {};
template <> struct Convert<engine::Matrix4x4> : ValueConvert<engine::Matrix4x4> {};
template <> struct Convert<engine::Bounds> : ValueConvert<engine::Bounds> {};
template <> struct Convert<engine::RoutineHandle> : ValueConvert<engine::RoutineHandle> {};
template <> struct Convert<engine::TimeSpan> : ValueConvert<engine::TimeSpan> {};

// The exposed class of a class table (Lua passes LuaUpdateLifeCycle to AddComponent), or null.
const ClassInfo* ClassOfTable(lua_State* L, int idx);
}  // namespace lua
