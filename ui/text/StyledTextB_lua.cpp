/*
 * Publishes the styled text to Lua. Two raw functions read the Lua stack themselves: one passes a
 * string's bytes on without making a host string, the other chooses between the two SetText forms
 * by argument type. The remaining entries are plain accessors and method bindings, so a script
 * ends up in the same StyledTextB methods that host code uses.
 */
#include <bit>

#include "platform/lua/Registry.h"
#include "ui/text/StyledTextB.h"

namespace Corvina {

namespace {
float F(uint32_t bits) { return std::bit_cast<float>(bits); }

// SetCText_NOGC(text): the Lua string's own bytes go to SetCText, no host string is made.
int SetCTextNoGC(lua_State* L, int first) {
    // The receiver sits just below the first argument.
    auto* self = lua::detail::SelfAt<StyledTextB>(L, first - 1);
    // Numbers are accepted because lua_tolstring turns them into strings, in place on the stack.
    // Other types are rejected before the pointer is read.
    if (lua_type(L, first) != LUA_TSTRING && lua_type(L, first) != LUA_TNUMBER) lua::detail::Throw(L, first, "string");
    size_t n = 0;
    const char* s = lua_tolstring(L, first, &n);
    // The pointer belongs to Lua and stays valid while the string is on the stack, which is enough
    // because SetCText copies the bytes. The explicit length also carries embedded zero bytes.
    self->SetCText(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s), n));
    return 0;
}

// SetText(s [, syncTextInputBox]) or SetText(s, arg0 [, ... arg7]) with numbers for its placeholders.
int SetText(lua_State* L, int first) {
    auto* self = lua::detail::SelfAt<StyledTextB>(L, first - 1);
    const std::string s = lua::Convert<std::string>::Get(L, first);
    // A number in second place selects the formatted form; a boolean, nil or nothing selects the
    // plain one.
    if (lua_type(L, first + 1) != LUA_TNUMBER) {
        self->SetText(s, lua_toboolean(L, first + 1) != 0);
        return 0;
    }
    // Missing or nil arguments stay 0, and later ones keep their position.
    float a[8] = {};
    for (int i = 0; i < 8; ++i)
        if (!lua_isnoneornil(L, first + 1 + i)) a[i] = lua::Convert<float>::Get(L, first + 1 + i);
    self->SetText(std::string_view(s), a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    return 0;
}
}  // namespace

// Style fields written from Lua after Awake do not change the packed parameters, which are
// computed there.
void ExposeStyledTextB(lua::Registry& r) {
    using S = StyledTextB;
    r.Enum<S::UnderlayType>("StyledTextB.UnderlayType", {{"None", 0}, {"Normal", 1}, {"Inner", 2}});
    r.Class<S, engine::sdftext::SdfText>("StyledTextB")
        .StaticProperty("s_blockSize", [] { return S::s_blockSize; })
        .Property("text", [](S& t) { return t.text(); }, [](S& t, std::string v) { t.set_text(std::move(v)); })
        .RawMethod("SetCText_NOGC", SetCTextNoGC)
        .RawMethod("SetText", SetText)
        .Method("UpdateCText", &S::UpdateCText)
        .Method("TryUpdateCText", &S::TryUpdateCText)
        .Method("TryUpdateText", &S::TryUpdateText)
        .Method("GetPaddingForMaterial", [](S& t) { return t.GetPaddingForMaterial(); })
        .Property("m_validCount", &S::validCount)
        .Property("m_isCTextDirty", &S::isCTextDirty)
        // Read as floats; NaN patterns may not keep their bits in a Lua number.
        .Property("m_faceParam", [](S& t) { return engine::Vector2(F(t.faceParamBits()[0]), F(t.faceParamBits()[1])); })
        .Property("m_outlineParam",
                  [](S& t) { return engine::Vector2(F(t.outlineParamBits()[0]), F(t.outlineParamBits()[1])); })
        .Property("m_underlayParam", [](S& t) {
            const auto& u = t.underlayParamBits();
            return engine::Vector4(F(u[0]), F(u[1]), F(u[2]), F(u[3]));
        })
        .Field("m_faceClr", &S::m_faceClr)
        .Field("m_faceSoftness", &S::m_faceSoftness)
        .Field("m_faceDilate", &S::m_faceDilate)
        .Field("m_outlineEnabled", &S::m_outlineEnabled)
        .Field("m_outlineClr", &S::m_outlineClr)
        .Field("m_outlineThickness", &S::m_outlineThickness)
        .Field("m_underlayEnabled", &S::m_underlayEnabled)
        .Field("m_underlayType", &S::m_underlayType)
        .Field("m_underlayClr", &S::m_underlayClr)
        .Field("m_underlayOffsetX", &S::m_underlayOffsetX)
        .Field("m_underlayOffsetY", &S::m_underlayOffsetY)
        .Field("m_underlayDilate", &S::m_underlayDilate)
        .Field("m_underlaySoftness", &S::m_underlaySoftness);
}

}  // namespace Corvina
