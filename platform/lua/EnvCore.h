#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct lua_State;

namespace lua {

// The part of an environment that handles point at. A handle whose core is no
// longer alive (closed or abandoned environment) does nothing.
struct EnvCore {
    lua_State* L = nullptr;
    uint64_t generation = 0;   // increases with every environment of the process
    bool alive = true;
    int nextCallbackId = 1;
    std::map<int, std::string> callbacks;  // live host callbacks: id -> where the function was defined
    // The traceback message handler: the function, a registry reference to it
    // (LUA_NOREF: none), and it also sits in the main state's first stack slot.
    int (*traceback)(lua_State*) = nullptr;
    int tracebackRef = -2;
    // Lua calls the host started on the main state that are still running, plus one
    // until the base frame holds the handler. While it is 0 the current frame is the
    // base frame, so its first slot is the handler; inside a call the first slot
    // belongs to whichever function runs (a host function's first argument, say).
    // The collector's calls of finalizers written in Lua are not counted.
    int running = 1;
    // Method names the host calls by name, interned once and kept as registry
    // references; a slot is found by the name's address and checked by its text.
    struct InternedName {
        const char* key = nullptr;
        std::string text;
        int ref = -2;
    };
    std::array<InternedName, 64> names;
};

}  // namespace lua
