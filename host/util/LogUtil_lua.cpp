/*
 * Exposes the logging switches and functions to Lua. Plain calls go through small lambdas that
 * take converted arguments, while the format calls are raw functions that read the Lua stack
 * themselves, since their argument count varies. Those turn each argument into text and pass the
 * finished line to LogUtil.
 */
#include "host/util/LogUtil.h"
#include "host/util/RegisterLua.h"
#include "platform/lua/Registry.h"

namespace Corvina {

namespace {
// LogFormat(format, ...): Lua values become texts the way tostring shows them.
std::string FormatFromLua(lua_State* L, int first) {
    size_t n = 0;
    // Raises a Lua error unless the format is a string or a number.
    const char* f = luaL_checklstring(L, first, &n);
    std::vector<std::string> args;
    int top = lua_gettop(L);
    for (int i = first + 1; i <= top; ++i) {
        // Tests the actual type, so a string such as "12" goes through tostring below and keeps
        // its spelling.
        if (lua_type(L, i) == LUA_TNUMBER) {
            args.push_back(detail::ToText(lua_tonumber(L, i)));
            continue;
        }
        lua_getglobal(L, "tostring");
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        args.emplace_back(s ? s : "", len);
        // Drops the tostring result once it is copied, so the stack is back at top before the next
        // argument.
        lua_pop(L, 1);
    }
    return FormatComposite(std::string_view(f, n), args);
}
// The switch is tested before formatting, so a disabled level runs no tostring calls and does not
// check its arguments.
int LogFormatLua(lua_State* L, int first) { if (LogUtil::enableLog) LogUtil::Log(FormatFromLua(L, first)); return 0; }
int WarnFormatLua(lua_State* L, int first) { if (LogUtil::enableWarn) LogUtil::Warn(FormatFromLua(L, first)); return 0; }
int ErrorFormatLua(lua_State* L, int first) { if (LogUtil::enableError) LogUtil::Error(FormatFromLua(L, first)); return 0; }
}  // namespace

void ExposeLogUtil(lua::Registry& r) {
    r.Class<LogUtil>("Corvina.LogUtil")
        .StaticField("enableLog", &LogUtil::enableLog)
        .StaticField("enableWarn", &LogUtil::enableWarn)
        .StaticField("enableError", &LogUtil::enableError)
        .Static("Log", [](std::string t) { LogUtil::Log(t); })
        .Static("Warn", [](std::string t) { LogUtil::Warn(t); })
        .Static("Error", [](std::string t) { LogUtil::Error(t); })
        .Static("LogObject", [](std::string t, engine::Object* o) { LogUtil::LogObject(t, o); })
        .Static("WarnObject", [](std::string t, engine::Object* o) { LogUtil::WarnObject(t, o); })
        .Static("ErrorObject", [](std::string t, engine::Object* o) { LogUtil::ErrorObject(t, o); })
        .RawStatic("LogFormat", &LogFormatLua)
        .RawStatic("WarnFormat", &WarnFormatLua)
        .RawStatic("ErrorFormat", &ErrorFormatLua)
        .Static("Assert", [](bool c, std::string m) { LogUtil::Assert(c, m); })
        .Static("CombineColor", [](std::string s, engine::Color c) { return LogUtil::CombineColor(s, c); });
}

}  // namespace Corvina
