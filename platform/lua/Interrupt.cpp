#include "platform/lua/Interrupt.h"

#include <csignal>

#include <luajit.h>

namespace lua {

namespace {

// Shared with a signal handler, hence plain flags and no objects.
lua_State* volatile g_watched = nullptr;
volatile std::sig_atomic_t g_requested = 0;
volatile std::sig_atomic_t g_compiledCodeFlushed = 0;

// Instructions between checks once a stop is requested.
constexpr int kHookCount = 1000;
// The profiler's interval: how long compiled code may run before it gives way.
constexpr const char* kProfileMode = "li100";

void Hook(lua_State* L, lua_Debug*) {
    if (g_requested) luaL_error(L, "%s", Interrupt::kMessage);
}

// LuaJIT's compiled code ignores hooks, but leaves its traces when the line profiler
// samples. On a stop request the traces are flushed and the compiler turned off, so
// the loop goes on in the interpreter, where the count hook set by Request fires.
void OnProfile(void*, lua_State* L, int, int) {
    if (!g_requested || g_compiledCodeFlushed) return;
    g_compiledCodeFlushed = 1;
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_FLUSH);
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
}

}  // namespace

void Interrupt::Watch(lua_State* L) {
    if (g_watched) luaJIT_profile_stop(g_watched);
    g_watched = L;
    luaJIT_profile_start(L, kProfileMode, OnProfile, nullptr);
    if (g_requested) lua_sethook(L, Hook, LUA_MASKCOUNT, kHookCount);
}

void Interrupt::Unwatch(lua_State* L) {
    if (g_watched != L) return;
    luaJIT_profile_stop(L);
    g_watched = nullptr;
}

void Interrupt::Request() {
    g_requested = 1;
    if (lua_State* L = g_watched) lua_sethook(L, Hook, LUA_MASKCOUNT, kHookCount);
}

bool Interrupt::requested() { return g_requested != 0; }

void Interrupt::Clear() {
    g_requested = 0;
    if (lua_State* L = g_watched) {
        lua_sethook(L, nullptr, 0, 0);
        if (g_compiledCodeFlushed) luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_ON);
    }
    g_compiledCodeFlushed = 0;
}

}  // namespace lua
