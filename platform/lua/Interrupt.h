#pragma once
#include <lua.hpp>

namespace lua {

// Stops the Lua code running on the main thread at a stop request, even a game stuck
// in an endless loop that LuaJIT compiled: `Interrupt::Request()` from a signal
// handler, and every Lua chunk then fails with kMessage at its next instructions until
// the host calls `Clear()` to run Lua on purpose again (the quit callbacks).
// The state watched is the one of the current environment; one at a time.
class Interrupt {
public:
    static constexpr const char* kMessage = "interrupted: the host was asked to stop";

    // Watches L (from its creation until Unwatch): compiled code gives way to the
    // interrupt within a tenth of a second. Main thread.
    static void Watch(lua_State* L);
    // Stops watching L, if it is the state watched. Main thread.
    static void Unwatch(lua_State* L);
    // Makes the watched state's running and later chunks fail. Async-signal-safe.
    static void Request();
    // True from Request until Clear.
    static bool requested();
    // Lets Lua run normally again (JIT-compiled once more). Main thread.
    static void Clear();
};

}  // namespace lua
