#include "host/util/CoreUtils_lua.h"
#include "host/util/RegexUtil.h"
#include "platform/lua/Registry.h"

namespace Corvina {
namespace {
// A match's groups for Lua: keyed by group number from 0 (m.Groups[1] is the
// first capture group, as scripts index it), with Count.
struct GroupTable {
    std::vector<RegexUtil::Group> groups;
};
}  // namespace
}  // namespace Corvina

namespace lua {
template <> struct Convert<Corvina::RegexUtil::Group> : ValueConvert<Corvina::RegexUtil::Group> {};
template <> struct Convert<Corvina::RegexUtil::Match> : ValueConvert<Corvina::RegexUtil::Match> {};
template <>
struct Convert<Corvina::GroupTable> {
    static void Push(lua_State* L, const Corvina::GroupTable& t) {
        lua_createtable(L, static_cast<int>(t.groups.size()), 1);
        for (size_t i = 0; i < t.groups.size(); ++i) {
            Convert<Corvina::RegexUtil::Group>::Push(L, t.groups[i]);
            lua_rawseti(L, -2, static_cast<int>(i));
        }
        lua_pushnumber(L, static_cast<lua_Number>(t.groups.size()));
        lua_setfield(L, -2, "Count");
    }
};
}  // namespace lua

namespace Corvina {

void ExposeRegexUtil(lua::Registry& r) {
    using G = RegexUtil::Group;
    using M = RegexUtil::Match;
    r.Value<G>("Corvina.RegexUtil.Group")
        .ReadOnlyField("Success", &G::Success)
        .ReadOnlyField("Value", &G::Value)
        .ReadOnlyField("Index", &G::Index)
        .ReadOnlyField("Length", &G::Length);
    r.Value<M>("Corvina.RegexUtil.Match")
        .Property("Success", [](M& m) { return m.Success; })
        .Property("Value", [](M& m) { return m.Value; })
        .Property("Index", [](M& m) { return m.Index; })
        .Property("Length", [](M& m) { return m.Length; })
        .Property("Groups", [](M& m) { return GroupTable{m.Groups}; });
    r.Class<RegexUtil>("Corvina.RegexUtil")
        .Static("MatchEmail", &RegexUtil::MatchEmail)
        .Static("MatchUrl", &RegexUtil::MatchUrl)
        .Static("IsMatch", &RegexUtil::IsMatch)
        .Static("GetMatch", &RegexUtil::GetMatch)
        .Static("GetMatchs", &RegexUtil::GetMatchs);
}

}  // namespace Corvina
