/*
 * Makes the regular expression functions and their result types available to Lua. Groups and
 * matches are handed over as values whose members scripts can read.
 */
#include "host/util/CoreUtils_lua.h"
#include "host/util/RegexUtil.h"
#include "platform/lua/Registry.h"

namespace lua {
// Both specialisations must be declared before the registrations below first use them.
template <> struct Convert<Corvina::RegexUtil::Group> : ValueConvert<Corvina::RegexUtil::Group> {};
template <> struct Convert<Corvina::RegexUtil::Match> : ValueConvert<Corvina::RegexUtil::Match> {};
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
    // The first four members belong to the base Group, so getters read them through M. Groups is
    // returned by value: each read copies the whole list, and a script does better to keep it in a
    // local.
    r.Value<M>("Corvina.RegexUtil.Match")
        .Property("Success", [](M& m) { return m.Success; })
        .Property("Value", [](M& m) { return m.Value; })
        .Property("Index", [](M& m) { return m.Index; })
        .Property("Length", [](M& m) { return m.Length; })
        .Property("Groups", [](M& m) { return m.Groups; });
    r.Class<RegexUtil>("Corvina.RegexUtil")
        .Static("MatchEmail", &RegexUtil::MatchEmail)
        .Static("MatchUrl", &RegexUtil::MatchUrl)
        .Static("IsMatch", &RegexUtil::IsMatch)
        .Static("GetMatch", &RegexUtil::GetMatch)
        .Static("GetMatchs", &RegexUtil::GetMatchs);
}

}  // namespace Corvina
