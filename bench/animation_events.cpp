// A clip event reaching Lua listeners: the animator hands an "EventCall" event to
// the AnimationBehaviour on its object, which invokes the Lua functions registered
// under the event's name. The peer calls the same Lua functions with lua_pcall from
// the registry, same state, in alternating batches: what is left is the bridge.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <chrono>

#include "animation/callbacks/AnimationBehaviour.h"
#include "animation/callbacks/RegisterLua.h"
#include "bench/PeerComparison.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"
#include "platform/motion/AnimationDispatch.h"
#include "platform/motion/RegisterLua.h"

namespace {

constexpr int kBatch = 1000;

// Reads the clock once around the whole batch and returns the mean, since a single dispatch is too
// short to time alone. A batch of 2,500 us gives 2.5 us per call.
template <class F>
double MicrosecondsPerCall(F&& call) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBatch; ++i) call();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / kBatch;
}

void BM_ClipEventToLuaListeners(benchmark::State& state) {
    const int listeners = static_cast<int>(state.range(0));
    // The benchmark function is entered again for each listener count, but the Lua registrations
    // go into a process-wide registry. The function-local static runs them once, and before the
    // first Env is created.
    static const bool registered = [] {
        lua::RegisterEngineLua(lua::Registry::Get());
        engine::tween::RegisterMotionLua(lua::Registry::Get());
        Corvina::RegisterAnimationCallbacksLua(lua::Registry::Get());
        return true;
    }();
    (void)registered;
    engine::TestEngine e;
    auto env = lua::Env::Create();
    auto* go = engine::GameObject::Create("animated");
    go->AddComponent<engine::Animator>();
    auto* bridge = go->AddComponent<Corvina::AnimationBehaviour>();
    // Both globals must be set before the chunk runs, because its loop reads count and calls
    // RegisterCallBack on bridge. The chunk keeps the functions in the global fns, which is how
    // the peer gets hold of the same ones. With count 0 the loop does nothing and fns stays empty.
    env->Globals().Set("bridge", bridge);
    env->Globals().Set("count", listeners);
    env->DoChunk(R"(
        hits = 0
        fns = {}
        for i = 1, count do
            fns[i] = function() hits = hits + 1 end
            bridge:RegisterCallBack(AnimationEventType.Event, "Coin", fns[i])
        end
    )", "bench", lua::Table());
    engine::AnimationClip clip("spin", 1.0f, true);
    engine::AnimationEvent event;
    event.functionName = "EventCall";
    // Must equal the name the chunk registered its functions under, or the dispatch would reach no
    // listener. The listeners take no parameters, so the integer passed beside it does not affect
    // their work.
    event.stringParameter = "Coin";
    event.intParameter = 3;
    auto* animator = go->GetComponent<engine::Animator>();
    auto ours = [&] { engine::DispatchClipEvent(*animator, clip, event); };

    lua_State* L = env->L();
    lua_getglobal(L, "fns");
    // luaL_ref pops the table and anchors it in the registry, so the peer can fetch it by integer
    // instead of by a global name look-up.
    const int fns = luaL_ref(L, LUA_REGISTRYINDEX);
    auto peer = [&] {
        lua_rawgeti(L, LUA_REGISTRYINDEX, fns);
        for (int i = 1; i <= listeners; ++i) {
            lua_rawgeti(L, -1, i);
            // A successful call with no results leaves only the table on the stack. A failed one
            // leaves an error message on top, which has to be popped or the next lua_rawgeti at -1
            // would index the message instead of the table.
            if (lua_pcall(L, 0, 0, 0) != 0) lua_pop(L, 1);
        }
        lua_pop(L, 1);
    };
    benchpeer::PeerComparison line("lua_pcall of the same functions", "us/dispatch", benchpeer::kNoGoal);
    bool flip = false;
    for (auto _ : state) {
        if ((flip = !flip)) {
            line.AddOurs(MicrosecondsPerCall(ours));
            line.AddPeer(MicrosecondsPerCall(peer));
        } else {
            line.AddPeer(MicrosecondsPerCall(peer));
            line.AddOurs(MicrosecondsPerCall(ours));
        }
    }
    // The reference belongs to this Lua state, so it is released before the Env is disposed of.
    luaL_unref(L, LUA_REGISTRYINDEX, fns);
    state.counters["listeners"] = listeners;
    line.Report(state, std::to_string(listeners) + " listeners");
    engine::PlayerLoop::Get().ResetForTests();
    env->Dispose();
}
// No listeners shows the fixed cost of a dispatch, and 1 and 10 show what each further listener
// adds.
BENCHMARK(BM_ClipEventToLuaListeners)->Arg(0)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
