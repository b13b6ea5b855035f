/*
 * Runs routines on a single component attached to the root given to Init, so callers need no
 * component of their own. Routines started from Lua are also listed with the value they came from,
 * which lets a later stop find them by identity. Ended entries are dropped when a Lua routine is
 * started or stopped, and Init empties the list.
 */
#include "host/util/CoroutineUtil.h"

#include "host/util/LogUtil.h"

namespace Corvina {

void CoroutineUtil::Init(engine::GameObject* root) {
    _root = engine::Handle<engine::GameObject>(root);
    _comp = root ? engine::Handle<CoroutineComponent>(root->AddComponent<CoroutineComponent>()) : nullptr;
    luaStarted_.clear();
}

engine::RoutineHandle CoroutineUtil::StartCoroutine(engine::Routine routine) {
    if (!_comp) {
        LogUtil::Error("CoroutineUtil has no root to run routines on");
        return {};
    }
    return _comp->StartCoroutine(std::move(routine));
}

engine::RoutineHandle CoroutineUtil::StartLuaCoroutine(lua::Coroutine routine) {
    // Taken before the move below gives the routine away.
    lua::Ref original = routine.original();
    auto h = StartCoroutine(lua::RunLuaRoutine(std::move(routine)));
    std::erase_if(luaStarted_, [](const LuaStarted& s) { return !s.handle.IsRunning(); });
    // A routine that already ended in its first step leaves nothing to stop.
    if (h.IsRunning()) luaStarted_.push_back({std::move(original), h});
    return h;
}

void CoroutineUtil::StopCoroutine(const engine::RoutineHandle& handle) {
    if (_comp) _comp->StopCoroutine(handle);
    else handle.Stop();
}

void CoroutineUtil::StopLuaCoroutine(lua_State* L, int idx) {
    for (auto& s : luaStarted_) {
        lua_State* SL = s.original.state();
        if (!SL) continue;
        s.original.Push(L);
        // idx must be absolute: after the push, -1 would name the pushed value itself.
        bool same = lua_rawequal(L, -1, idx);
        lua_pop(L, 1);
        // No break here, so all running routines started from the same function stop.
        if (same) StopCoroutine(s.handle);
    }
    std::erase_if(luaStarted_, [](const LuaStarted& s) { return !s.handle.IsRunning(); });
}

}  // namespace Corvina
