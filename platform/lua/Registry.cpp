/*
 * Keeps the process-wide table of exposed classes and enums, found by full name or by C++ enum
 * type, and fills in default arguments before an exposed function is called. Class records are
 * only pointed to, while enum records are owned here.
 */
#include "platform/lua/Registry.h"

namespace lua {

Registry& Registry::Get() {
    static Registry r;
    return r;
}

void Registry::Name(ClassInfo& info, const std::string& fullName) {
    // An empty name marks a first exposure, so naming a class again does not list it twice. A
    // changed name also drops the old lookup entry.
    if (info.fullName.empty()) classes_.push_back(&info);
    if (!info.fullName.empty() && info.fullName != fullName) byName_.erase(info.fullName);
    info.fullName = fullName;
    byName_[fullName] = &info;
    auto dot = fullName.rfind('.');
    // "Engine.Events.UnityEvent" gets the short name "UnityEvent"; a name without a dot is used
    // whole.
    info.shortName = dot == std::string::npos ? fullName : fullName.substr(dot + 1);
}

void Registry::Enum(const std::string& fullName, std::vector<std::pair<std::string, long long>> values) {
    for (auto& e : enums_)
        if (e->fullName == fullName) {
            // Updated in place, so pointers already handed out to this enum stay valid.
            e->enumValues = std::move(values);
            return;
        }
    auto info = std::make_unique<ClassInfo>();
    info->fullName = fullName;
    auto dot = fullName.rfind('.');
    info->shortName = dot == std::string::npos ? fullName : fullName.substr(dot + 1);
    info->isEnum = true;
    info->enumValues = std::move(values);
    classes_.push_back(info.get());
    byName_[fullName] = info.get();
    enums_.push_back(std::move(info));
}

const ClassInfo* Registry::FindEnum(std::type_index type) const {
    auto it = enumsByType_.find(type);
    return it == enumsByType_.end() ? nullptr : it->second;
}

const ClassInfo* Registry::FindClass(std::string_view fullName) const {
    auto it = byName_.find(std::string(fullName));
    return it == byName_.end() ? nullptr : it->second;
}

namespace detail {

void PushDefault(lua_State* L, const Defaults::Value& v) {
    // Strings are pushed with their length, so embedded zero bytes survive.
    std::visit(
        [L](auto&& x) {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, Nil>) lua_pushnil(L);
            else if constexpr (std::is_same_v<X, bool>) lua_pushboolean(L, x);
            else if constexpr (std::is_same_v<X, double>) lua_pushnumber(L, x);
            else lua_pushlstring(L, x.data(), x.size());
        },
        v);
}

void ApplyDefaults(lua_State* L, int first, int arity, const Defaults& d) {
    // Defaults belong to the last parameters: with arity 4 and two defaults this is 2, so the
    // third parameter takes values[0] and the fourth values[1].
    const int firstDefault = arity - static_cast<int>(d.values.size());
    // Pad to the full arity so every parameter has a slot.
    while (lua_gettop(L) - first + 1 < arity) lua_pushnil(L);
    for (int k = std::max(firstDefault, 0); k < arity; ++k) {
        int idx = first + k;
        // An explicit nil is treated like a missing argument. Parameters before firstDefault keep
        // their nil.
        if (lua_isnil(L, idx)) {
            PushDefault(L, d.values[k - firstDefault]);
            lua_replace(L, idx);
        }
    }
}

}  // namespace detail
}  // namespace lua
