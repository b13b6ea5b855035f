/*
 * Converts between Lua values and the SDK's Value, List and Dict. Reading recurses through Read
 * and ReadDict with a depth count that stops cyclic tables; IsSequence decides whether a table
 * becomes a List or a Dict. Pushing recurses between the two Push functions. Each helper leaves
 * the Lua stack as it found it when it returns normally, which the lua_next loops depend on.
 */
#include "services/analytics/DictLua.h"

#include <cmath>

namespace lua {

namespace {

// The outermost value has depth 0, so depth 32 is still read and depth 33 throws.
constexpr int kMaxDepth = 32;  // deeper nesting is taken for a cycle

sdk::Value Read(lua_State* L, int i, int depth);

// Gives whole-number keys without a decimal part or exponent: 3 becomes "3". Other numbers use
// Lua's own text form. The index must be positive or otherwise valid before the copy is pushed.
std::string KeyText(lua_State* L, int i) {
    if (lua_type(L, i) == LUA_TNUMBER) {
        double d = lua_tonumber(L, i);
        if (std::trunc(d) == d && std::fabs(d) < 9007199254740992.0) return std::to_string(static_cast<long long>(d));
    }
    size_t n = 0;
    lua_pushvalue(L, i);  // lua_tolstring would change a number key in place
    const char* s = lua_tolstring(L, -1, &n);
    std::string out(s ? s : "", n);
    lua_pop(L, 1);
    return out;
}

// True when the table has number keys only and exactly as many as its length. { "a", "b" } passes;
// { "a", x = 1 } fails on the text key. An empty table returns false and so becomes an empty Dict.
bool IsSequence(lua_State* L, int t) {
    const size_t n = lua_objlen(L, t);
    if (n == 0) return false;
    size_t count = 0;
    lua_pushnil(L);
    while (lua_next(L, t)) {
        // Pops the value and leaves the key, which lua_next needs to continue.
        lua_pop(L, 1);
        if (lua_type(L, -1) != LUA_TNUMBER) {
            // Leaving early, the key must be popped too or it would stay on the stack.
            lua_pop(L, 1);
            return false;
        }
        ++count;
    }
    return count == n;
}

sdk::Dict ReadDict(lua_State* L, int t, int depth) {
    sdk::Dict d;
    lua_pushnil(L);
    while (lua_next(L, t)) {
        int kt = lua_type(L, -2);
        // Entries with other key types, such as booleans, are skipped without reading their value.
        // Both indexes come from the current top: the value is at the top, the key just below.
        if (kt == LUA_TSTRING || kt == LUA_TNUMBER) d.Set(KeyText(L, lua_gettop(L) - 1), Read(L, lua_gettop(L), depth + 1));
        lua_pop(L, 1);
    }
    return d;
}

sdk::Value Read(lua_State* L, int i, int depth) {
    if (depth > kMaxDepth) throw ArgError("table nested too deeply (a cycle?)");
    switch (lua_type(L, i)) {
        case LUA_TNONE:
        case LUA_TNIL: return {};
        case LUA_TBOOLEAN: return lua_toboolean(L, i) != 0;
        case LUA_TNUMBER: {
            double d = lua_tonumber(L, i);
            // Whole numbers below 2^53 in size, where a double is exact, become integers: 10 gives
            // int64 10, 2.5 stays a double. NaN and infinity fail the test and stay doubles.
            if (std::trunc(d) == d && std::fabs(d) < 9007199254740992.0) return static_cast<int64_t>(d);
            return d;
        }
        case LUA_TSTRING: {
            size_t n = 0;
            const char* s = lua_tolstring(L, i, &n);
            // The explicit length keeps embedded zero bytes.
            return std::string(s, n);
        }
        case LUA_TTABLE: {
            // Makes a negative index absolute, because later pushes would shift it: with five
            // items on the stack, -1 becomes 5.
            int t = i > 0 ? i : lua_gettop(L) + i + 1;
            if (IsSequence(L, t)) {
                sdk::List l;
                const int n = static_cast<int>(lua_objlen(L, t));
                for (int k = 1; k <= n; ++k) {
                    lua_rawgeti(L, t, k);
                    l.push_back(Read(L, lua_gettop(L), depth + 1));
                    lua_pop(L, 1);
                }
                return l;
            }
            return ReadDict(L, t, depth);
        }
        default:
            // Functions, userdata and threads end here, and one such value rejects the whole
            // conversion.
            throw ArgError("a " + TypeNameAt(L, i) + " value cannot be sent as a property");
    }
}

}  // namespace

void Convert<sdk::Value>::Push(lua_State* L, const sdk::Value& v) {
    std::visit(
        [L](const auto& x) {
            using X = std::decay_t<decltype(x)>;
            // Inside a table, a pushed nil leaves a gap in a list and no entry at all in a
            // dictionary.
            if constexpr (std::is_same_v<X, std::monostate>) lua_pushnil(L);
            else if constexpr (std::is_same_v<X, bool>) lua_pushboolean(L, x);
            else if constexpr (std::is_same_v<X, int64_t>) lua_pushnumber(L, static_cast<lua_Number>(x));
            else if constexpr (std::is_same_v<X, double>) lua_pushnumber(L, x);
            else if constexpr (std::is_same_v<X, std::string>) lua_pushlstring(L, x.data(), x.size());
            else if constexpr (std::is_same_v<X, sdk::List>) {
                lua_createtable(L, static_cast<int>(x.size()), 0);
                for (size_t k = 0; k < x.size(); ++k) {
                    Convert<sdk::Value>::Push(L, x[k]);
                    // List positions start at 0 and Lua's at 1. The call also pops the element, so
                    // the table is on top again.
                    lua_rawseti(L, -2, static_cast<int>(k + 1));
                }
            } else
                Convert<sdk::Dict>::Push(L, x);
        },
        v.v);
}

sdk::Value Convert<sdk::Value>::Get(lua_State* L, int i) { return Read(L, i, 0); }

void Convert<sdk::Dict>::Push(lua_State* L, const sdk::Dict& d) {
    lua_createtable(L, 0, static_cast<int>(d.size()));
    for (const auto& [k, v] : d) {
        lua_pushlstring(L, k.data(), k.size());
        Convert<sdk::Value>::Push(L, v);
        // The table lies under the key and value, hence -3; both are popped.
        lua_rawset(L, -3);
    }
}

sdk::Dict Convert<sdk::Dict>::Get(lua_State* L, int i) {
    // nil or a missing argument counts as an empty dictionary.
    if (lua_isnoneornil(L, i)) return {};
    if (!lua_istable(L, i)) detail::Throw(L, i, "table");
    // Calls ReadDict directly, so even a sequence becomes a dictionary here: { "a", "b" } gives
    // "1" = "a" and "2" = "b".
    return ReadDict(L, i > 0 ? i : lua_gettop(L) + i + 1, 0);
}

}  // namespace lua
