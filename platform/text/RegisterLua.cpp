/*
 * Makes the text enums and a small part of Font, its character test and family name, reachable
 * from Lua.
 */
#include "platform/text/RegisterLua.h"

#include "platform/lua/Registry.h"
#include "platform/text/Font.h"
#include "platform/text/TextEnums.h"

namespace engine {

void RegisterTextLua(lua::Registry& r) {
    r.Enum<TextAnchor>("Engine.TextAnchor", {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2},
                                             {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
                                             {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}});
    r.Enum<HorizontalWrapMode>("Engine.HorizontalWrapMode", {{"Wrap", 0}, {"Overflow", 1}});
    r.Enum<VerticalWrapMode>("Engine.VerticalWrapMode", {{"Truncate", 0}, {"Overflow", 1}});
    // Lua passes a signed int, so the range is checked before the cast, which would turn a
    // negative number into a huge character.
    r.Class<Font, Object>("Engine.Font")
        .Method("HasCharacter", [](Font& f, int c) { return c >= 0 && c <= 0x10FFFF && f.HasCharacter(char32_t(c)); })
        .Property("familyName", &Font::familyName);
}

}  // namespace engine
