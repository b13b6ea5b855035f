#pragma once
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
};

}  // namespace lua
