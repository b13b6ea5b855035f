/*
 * Exposes the screen and rectangle conversions to Lua. The raw functions read their arguments from
 * the stack themselves, starting at index first, so they can accept two vector types, an optional
 * camera and return several values; the simple conversion is bound through a lambda.
 */
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/RectTransformUtility.h"
#include "platform/lua/Registry.h"
#include "platform/render/Camera.h"

namespace engine {

namespace {
// Screen points arrive as Vector2 or as Vector3 (the pointer position).
Vector2 ScreenPointAt(lua_State* L, int i) {
    // Vector2 is tested first; anything else is read as a Vector3, whose z is dropped.
    if (lua::Convert<Vector2>::Is(L, i)) return lua::Convert<Vector2>::Get(L, i);
    const Vector3 p = lua::Convert<Vector3>::Get(L, i);
    return {p.x, p.y};
}

// A missing or nil argument becomes a null camera, which selects the overlay conversion.
Camera* CameraAt(lua_State* L, int i) { return lua_isnoneornil(L, i) ? nullptr : lua::Convert<Camera*>::Get(L, i); }

// ok, point = RectTransformUtility.ScreenPointToLocalPointInRectangle(rect, screen, cam)
int ToLocalPoint(lua_State* L, int first) {
    Vector2 local;
    const bool ok = RectTransformUtility::ScreenPointToLocalPointInRectangle(
        lua::Convert<RectTransform*>::Get(L, first), ScreenPointAt(L, first + 1), CameraAt(L, first + 2), local);
    lua::detail::PushArg(L, ok);
    // Pushed even on a miss, so scripts get two results each time and must check ok before using
    // the point.
    lua::detail::PushArg(L, local);
    return 2;
}

// Same argument layout and result order as ToLocalPoint, with a Vector3 in world space.
int ToWorldPoint(lua_State* L, int first) {
    Vector3 world;
    const bool ok = RectTransformUtility::ScreenPointToWorldPointInRectangle(
        lua::Convert<RectTransform*>::Get(L, first), ScreenPointAt(L, first + 1), CameraAt(L, first + 2), world);
    lua::detail::PushArg(L, ok);
    lua::detail::PushArg(L, world);
    return 2;
}

int ContainsPoint(lua_State* L, int first) {
    lua::detail::PushArg(L, RectTransformUtility::RectangleContainsScreenPoint(
                                lua::Convert<RectTransform*>::Get(L, first), ScreenPointAt(L, first + 1),
                                CameraAt(L, first + 2)));
    // The count of values pushed: here the boolean alone, as a miss and a point outside both give
    // false.
    return 1;
}
}  // namespace

void ExposeRectTransformUtility(lua::Registry& r) {
    r.Class<RectTransformUtility>("Engine.RectTransformUtility")
        .Static("WorldToScreenPoint", [](Camera* cam, Vector3 world) { return RectTransformUtility::WorldToScreenPoint(cam, world); })
        .RawStatic("ScreenPointToLocalPointInRectangle", &ToLocalPoint)
        .RawStatic("ScreenPointToWorldPointInRectangle", &ToWorldPoint)
        .RawStatic("RectangleContainsScreenPoint", &ContainsPoint);
}

}  // namespace engine
