/*
 * Exposes the flyer generator to Lua and bridges the two places where script values need more than
 * a plain binding. StartFly reads its arguments from the Lua stack and supplies the function that
 * clones the template. The landing report wraps a Lua function in a C++ callback and keeps the
 * original beside it, so scripts can read back what they set.
 */
#include "animation/flyer/FlyerGenerator.h"
#include "animation/flyer/RegisterLua.h"
#include "platform/lua/EngineTypes.h"
#include "platform/lua/LuaListener.h"
#include "platform/lua/ObjectCloner.h"
#include "platform/lua/Registry.h"

namespace Corvina {

namespace {
// StartFly(template, start, end): copies are made as Engine.Object.Instantiate makes them.
int StartFly(lua_State* L, int first) {
    // The object sits one slot below the first argument, where a method call with a colon puts it.
    FlyerGenerator* self = lua::detail::SelfAt<FlyerGenerator>(L, first - 1);
    auto* templ = lua::Convert<engine::GameObject*>::Get(L, first);
    const auto start = lua::Convert<engine::Vector3>::Get(L, first + 1);
    const auto end = lua::Convert<engine::Vector3>::Get(L, first + 2);
    // Capturing L is enough because the generator calls this function during StartFly and does not
    // keep it.
    self->StartFly(templ, start, end, [L](engine::GameObject* original, engine::GameObject* parent) {
        return lua::CloneGameObject(L, original, parent);
    });
    return 0;
}

// A Lua function (or nil) as the landing report.
void SetLandingReport(FlyerGenerator& g, lua::Function f) {
    // Stored before the nil check, so setting nil also clears what Lua reads back.
    g.scriptOnOneFlyerComplete = f;
    if (!f) {
        g.OnOneFlyerComplete = nullptr;
        return;
    }
    // Copies of a std::function share this one token, so the Lua function stays held as long as
    // any copy of the report exists.
    auto token = std::make_shared<lua::CallbackToken>(f);
    g.OnOneFlyerComplete = [token](int total, int landed) { token->function().Call(total, landed); };
}
}  // namespace

void ExposeFlyerGenerator(lua::Registry& r) {
    using F = FlyerGenerator;
    // Assigning OnOneFlyerComplete and calling AddOneFlyerCompleteFunc lead to the same setter, so
    // a second function replaces the first. StartFly is bound raw because it needs the Lua state
    // itself.
    r.Class<F, engine::Behaviour>("FlyerGenerator")
        .SerializedField("controlObjects", &F::controlObjects)
        .SerializedField("pathRandomOffsets", &F::pathRandomOffsets)
        .SerializedField("curve", &F::curve)
        .SerializedField("flyerCount", &F::flyerCount)
        .SerializedField("countRandom", &F::countRandom)
        .SerializedField("duration", &F::duration)
        .SerializedField("durationRandom", &F::durationRandom)
        .SerializedField("delayRandom", &F::delayRandom)
        .SerializedField("rotationRandom", &F::rotationRandom)
        .Property("OnOneFlyerComplete", [](F& g) { return g.scriptOnOneFlyerComplete; }, &SetLandingReport)
        .Field("OnFlyComplete", &F::OnFlyComplete)
        .Property("flyingCount", &F::flyingCount)
        .Method("AddOneFlyerCompleteFunc", &SetLandingReport)
        .RawMethod("StartFly", &StartFly)
        .Method("StopImmediately", &F::StopImmediately);
}

}  // namespace Corvina
