/*
 * Registers the shared setter fields and the two refresh operations on the Lua class builder of a
 * concrete setter type S, and returns that builder so the setter can chain its own members.
 */
#pragma once
#include <string>

#include "host/content/WebSetterBase.h"
#include "platform/lua/Registry.h"

namespace Corvina {

// Adds the fields and operations both web image setters share to S's exposure.
template <class S>
lua::ClassBuilder<S>& ExposeWebSetterMembers(lua::ClassBuilder<S>& c) {
    using B = WebSetterBase;
    auto field = [&c](const char* name, auto B::*member) {
        using V = std::remove_reference_t<decltype(std::declval<S&>().*member)>;
        // A pointer to a base member converts to a pointer to a member of S without a cast, which
        // gives the builder a pointer typed for its own class.
        V S::*m = member;
        c.Field(name, m);
    };
    field("url", &B::url);
    field("needResize", &B::needResize);
    field("fitToWidth", &B::fitToWidth);
    field("fitToHeight", &B::fitToHeight);
    field("overflow", &B::overflow);
    field("autoLoad", &B::autoLoad);
    field("loadingObjects", &B::loadingObjects);
    field("loadedObjects", &B::loadedObjects);
    field("loadingColor", &B::loadingColor);
    field("loadedColor", &B::loadedColor);
    c.Method("ShowWebImage", [](S& s, const std::string& url, bool resize) { s.ShowWebImage(url, resize); });
    c.Method("RefreshWebImage", [](S& s) { s.RefreshWebImage(); });
    return c;
}

}  // namespace Corvina
