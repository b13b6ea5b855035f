/*
 * Binds seven layout properties, the two layout calculation calls and a raycast test to a Lua
 * class builder for whichever graphic type B is given.
 */
#pragma once
// The layout-element and raycast-filter members both graphic bases expose alike.
#include "platform/lua/Registry.h"
#include "platform/math/Vector2.h"

namespace Corvina {

// B must offer members of these names. The lambda passes nullptr for the camera, so a script
// supplies just the screen point.
template <class B>
void ExposeLayoutAndHitTest(lua::ClassBuilder<B>& c) {
    c.Property("minWidth", &B::minWidth)
        .Property("preferredWidth", &B::preferredWidth)
        .Property("flexibleWidth", &B::flexibleWidth)
        .Property("minHeight", &B::minHeight)
        .Property("preferredHeight", &B::preferredHeight)
        .Property("flexibleHeight", &B::flexibleHeight)
        .Property("layoutPriority", &B::layoutPriority)
        .Method("CalculateLayoutInputHorizontal", &B::CalculateLayoutInputHorizontal)
        .Method("CalculateLayoutInputVertical", &B::CalculateLayoutInputVertical)
        .Method("IsRaycastLocationValid", [](B& g, engine::Vector2 p) { return g.IsRaycastLocationValid(p, nullptr); });
}

}  // namespace Corvina
