/*
 * Loads lpeg, ffi and socket with require in fresh Lua states and puts each to a small real use,
 * with the outcome compared through the string that Run returns.
 */
#include <gtest/gtest.h>

#include "platform/lua/modules/LuaTestState.h"

namespace lua::modules {
namespace {

using testing::LuaTestState;

// The closing -1 matches only at the end of the input, so "1,,2" gives nil instead of a list
// holding just 1.
TEST(ExternalModules, LpegMatches) {
    LuaTestState lua;
    EXPECT_EQ(lua.Run(R"(
        local lpeg = require 'lpeg'
        local number = lpeg.C(lpeg.R("09") ^ 1) / tonumber
        local list = lpeg.Ct(number * ("," * number) ^ 0) * -1
        local t = list:match("10,20,300")
        eq(#t, 3); eq(t[3], 300)
        eq(list:match("1,,2"), nil)
    )"), "");
}

TEST(ExternalModules, FfiCallsC) {
    LuaTestState lua;
    EXPECT_EQ(lua.Run(R"(
        local ffi = require 'ffi'
        ffi.cdef "size_t strlen(const char *s);"
        eq(tonumber(ffi.C.strlen("corvina")), 7)
        local buf = ffi.new("uint8_t[4]", {1, 2, 3, 4})
        eq(buf[3], 4)
    )"), "");
}

// Port 0 lets the system choose a free port, read back with getsockname. One thread plays both
// ends: the listen backlog lets connect finish before accept runs.
TEST(ExternalModules, SocketTalksOverLoopback) {
    LuaTestState lua;
    EXPECT_EQ(lua.Run(R"(
        local socket = require 'socket'
        assert(type(socket.gettime()) == "number")
        local server = assert(socket.tcp())
        assert(server:bind("127.0.0.1", 0))
        assert(server:listen(1))
        local _, port = server:getsockname()
        local client = assert(socket.tcp())
        client:settimeout(2)
        assert(client:connect("127.0.0.1", port))
        server:settimeout(2)
        local peer = assert(server:accept())
        peer:settimeout(2)
        assert(client:send("ping\n"))
        eq(peer:receive("*l"), "ping")
        client:close(); peer:close(); server:close()
    )"), "");
}

} // namespace
} // namespace lua::modules
