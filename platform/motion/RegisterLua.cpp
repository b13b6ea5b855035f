/*
 * Binds the tween library to Lua under the Tween table and adds tween shortcuts to
 * Engine.Transform. RegisterMotionLua calls the Expose functions in turn, then installs a hook
 * that runs a small script in new environments. A Lua function passes through LuaTweenFunction,
 * which yields both the host callback and a guard; the guard goes on the tween, or into a
 * TweenParams, so that a tween does not call into an environment that is gone. Most setters return
 * their own object so that Lua can chain calls.
 */
#include "platform/motion/RegisterLua.h"

#include <cstdio>
#include <limits>
#include <string>

#include "platform/core/Transform.h"
#include "platform/motion/TweenLua.h"  // first: the tween conversions
#include "platform/lua/EngineTypes.h"
#include "platform/lua/Registry.h"
#include "platform/motion/Animator_lua.h"
#include "platform/motion/EaseFactory.h"
#include "platform/motion/LuaTweenFunction.h"
#include "platform/motion/ShortcutExtensions.h"
#include "platform/motion/TweenParams.h"
#include "platform/motion/Tweens.h"
#include "platform/motion/VirtualTween.h"

namespace engine::tween {

namespace {

using lua::Defaults;
using TweenPtr = std::shared_ptr<Tween>;

// Shares the ownership that already exists instead of starting a second one, so t must already be
// held by a shared_ptr.
TweenPtr Self(Tween& t) { return t.shared_from_this(); }

// A number id reads as Lua writes the number, so SetId(5) and Kill(5) meet.
std::string NumberId(double v) {
    char buf[32];
    // Fourteen significant digits turn 5.0 into "5" and 0.1 into "0.1". The number 5 and the
    // string "5" are therefore the same id, and so are two numbers that differ only beyond the
    // fourteenth digit. The longest output, with sign, point and exponent, fits well within the
    // buffer.
    std::snprintf(buf, sizeof buf, "%.14g", v);
    return buf;
}

// f as a tween callback of t, tying t to f's environment.
template <class R, class... A>
std::function<R(A...)> Bind(Tween& t, const lua::Function& f) {
    LuaTweenFunction held(f);
    // The guard is added before the callback is returned, so t is already tied when a caller
    // stores it. An invalid f gives an empty guard and an empty callback.
    t.AddGuard(held.Alive());
    return held.template As<R, A...>();
}

// The same for a parameter set, which is not a tween itself: the guard waits in p.guards beside
// the callback it covers. An empty guard is left out, so the list holds only guards that can be
// called.
template <class R, class... A>
std::function<R(A...)> Bind(TweenParams& p, const lua::Function& f) {
    LuaTweenFunction held(f);
    if (auto alive = held.Alive()) p.guards.push_back(std::move(alive));
    return held.template As<R, A...>();
}

// Lua eases get (time, duration, overshootOrAmplitude, period) and answer the share.
EaseFunction LuaEase(Tween& t, const lua::Function& f) { return Bind<float, float, float, float, float>(t, f); }

// Ties a tween made from two Lua functions to the environments of both. This can only happen after
// construction, because the tween is built from the callbacks and does not exist before them.
std::shared_ptr<Tweener> Tied(std::shared_ptr<Tweener> t, const LuaTweenFunction& a, const LuaTweenFunction& b) {
    t->AddGuard(a.Alive());
    t->AddGuard(b.Alive());
    return t;
}

// Tween.EaseFactory.StopMotion(fps [, ease or function]) gives a Lua function
// (time, duration, overshootOrAmplitude, period) -> share, for SetEase.
int StopMotionCall(lua_State* L) {
    // The upvalues are laid down by StopMotionLua: the frame rate in 1, and in 2 either a Lua
    // function or an Ease as a number.
    const int fps = static_cast<int>(lua_tonumber(L, lua_upvalueindex(1)));
    const float time = static_cast<float>(luaL_checknumber(L, 1));
    const float duration = static_cast<float>(luaL_checknumber(L, 2));
    // NaN marks an omitted overshoot, as EaseFunction expects. Zero could not do so, since it is a
    // real overshoot. The period can use 0, which already means the curve's default.
    const float oa = static_cast<float>(luaL_optnumber(L, 3, std::numeric_limits<double>::quiet_NaN()));
    const float period = static_cast<float>(luaL_optnumber(L, 4, 0));
    float share = 0;
    if (lua_isfunction(L, lua_upvalueindex(2))) {
        // A Lua ease, asked at the held-back time through this same state.
        auto inner = [L](float t, float d, float a, float p) {
            // The upvalue index refers to the C function now running. It still names the stored
            // ease here because the lambda is called before StopMotionCall returns; kept for
            // later, it would read some other function's upvalues.
            lua_pushvalue(L, lua_upvalueindex(2));
            lua_pushnumber(L, t);
            lua_pushnumber(L, d);
            lua_pushnumber(L, a);
            lua_pushnumber(L, p);
            // The call consumes the function and its four arguments and leaves one result, which
            // is popped below, so the stack ends as it began.
            lua_call(L, 4, 1);
            // A result that cannot be read as a number counts as 0.
            const float r = static_cast<float>(lua_tonumber(L, -1));
            lua_pop(L, 1);
            return r;
        };
        share = EaseFactory::StopMotion(fps, EaseFunction(inner))(time, duration, oa, period);
    } else {
        // The ease is rebuilt at each call, so a stored Unset follows Tweens::defaultEaseType as
        // it stands at that moment, unlike a C++ caller that keeps the function StopMotion
        // returned.
        const auto ease = static_cast<Ease>(static_cast<int>(lua_tonumber(L, lua_upvalueindex(2))));
        share = EaseFactory::StopMotion(fps, ease)(time, duration, oa, period);
    }
    lua_pushnumber(L, share);
    return 1;
}

int StopMotionLua(lua_State* L, int first) {
    // The frame rate is converted here, once, so a bad argument shows up when the ease is made and
    // not while a tween runs.
    const int fps = lua::Convert<int>::Get(L, first);
    lua_pushnumber(L, fps);
    if (lua_isfunction(L, first + 1)) lua_pushvalue(L, first + 1);
    else if (lua_isnoneornil(L, first + 1)) lua_pushnumber(L, static_cast<int>(Ease::Unset));
    else lua_pushnumber(L, static_cast<int>(lua::Convert<Ease>::Get(L, first + 1)));
    // The two values on top of the stack move into the closure in the order they were pushed: the
    // frame rate becomes upvalue 1 and the ease upvalue 2, the places StopMotionCall reads.
    lua_pushcclosure(L, StopMotionCall, 2);
    return 1;
}

// The extension classes read as tables of functions taking the object first:
// Tween.TweenSettingsExtensions.SetEase(t, e) is t:SetEase(e).
constexpr const char* kExtensionTables = R"(
local function forwarding()
    return setmetatable({}, {__index = function(self, name)
        local f = function(obj, ...) return obj[name](obj, ...) end
        rawset(self, name, f)
        return f
    end})
end
Tween.TweenSettingsExtensions = forwarding()
Tween.TweenControlExtensions = forwarding()
Tween.ShortcutExtensions = forwarding()
)";

// The numbers are written out by hand and must equal those of the C++ enums, because
// StopMotionCall, for one, casts a number straight back to Ease. Counting from Unset = 0, the Ease
// list runs without a gap to InOutBounce = 31; only INTERNAL_Custom stands apart at 37. A curve
// inserted in the middle of the enum would shift the later ones and need the same change here.
void ExposeEnums(lua::Registry& r) {
    r.Enum("Tween.AutoPlay", {{"None", 0}, {"AutoPlaySequences", 1}, {"AutoPlayTweeners", 2}, {"All", 3}});
    // Each axis is a single bit, so a sum such as X + Z = 10 still tells its parts apart.
    r.Enum("Tween.AxisConstraint", {{"None", 0}, {"X", 2}, {"Y", 4}, {"Z", 8}, {"W", 16}});
    r.Enum("Tween.Ease", {{"Unset", 0},        {"Linear", 1},       {"InSine", 2},        {"OutSine", 3},
                          {"InOutSine", 4},    {"InQuad", 5},       {"OutQuad", 6},       {"InOutQuad", 7},
                          {"InCubic", 8},      {"OutCubic", 9},     {"InOutCubic", 10},   {"InQuart", 11},
                          {"OutQuart", 12},    {"InOutQuart", 13},  {"InQuint", 14},      {"OutQuint", 15},
                          {"InOutQuint", 16},  {"InExpo", 17},      {"OutExpo", 18},      {"InOutExpo", 19},
                          {"InCirc", 20},      {"OutCirc", 21},     {"InOutCirc", 22},    {"InElastic", 23},
                          {"OutElastic", 24},  {"InOutElastic", 25}, {"InBack", 26},      {"OutBack", 27},
                          {"InOutBack", 28},   {"InBounce", 29},    {"OutBounce", 30},    {"InOutBounce", 31},
                          {"INTERNAL_Custom", 37}});
    r.Enum("Tween.LogBehaviour", {{"Default", 0}, {"Verbose", 1}, {"ErrorsOnly", 2}});
    r.Enum("Tween.LoopType", {{"Restart", 0}, {"Yoyo", 1}, {"Incremental", 2}});
    r.Enum("Tween.PathMode", {{"Ignore", 0}, {"Full3D", 1}, {"TopDown2D", 2}, {"Sidescroller2D", 3}});
    r.Enum("Tween.PathType", {{"Linear", 0}, {"CatmullRom", 1}});
    r.Enum("Tween.RotateMode", {{"Fast", 0}, {"FastBeyond360", 1}, {"WorldAxisAdd", 2}, {"LocalAxisAdd", 3}});
    r.Enum("Tween.ScrambleMode",
           {{"None", 0}, {"All", 1}, {"Uppercase", 2}, {"Lowercase", 3}, {"Numerals", 4}, {"Custom", 5}});
    r.Enum("Tween.TweenType", {{"Tweener", 0}, {"Sequence", 1}, {"Callback", 2}});
    r.Enum("Tween.UpdateType", {{"Normal", 0}, {"Late", 1}, {"Fixed", 2}});
}

// Names that appear more than once are overloads told apart by parameter types: To takes a number
// or a Vector3 as end value, and Kill takes an object, a string id or a number id. The number form
// goes through NumberId, so it finds what SetId stored for the same number.
void ExposeTweens(lua::Registry& r) {
    r.Class<Tweens>("Tween.Tweens")
        .Static("To",
                [](lua::Function getter, lua::Function setter, float endValue, float duration) {
                    // The holders are made first because each is needed twice, for its callback
                    // and for its guard. They are locals, yet the callbacks share ownership of the
                    // Lua functions, so these stay held after this lambda returns.
                    LuaTweenFunction g(getter), s(setter);
                    return Tied(Tweens::To(g.As<float>(), s.As<void, float>(), endValue, duration), g, s);
                })
        .Static("To",
                [](lua::Function getter, lua::Function setter, Vector3 endValue, float duration) {
                    // The same steps as for numbers; only the type that the getter returns and the
                    // setter receives changes.
                    LuaTweenFunction g(getter), s(setter);
                    return Tied(Tweens::To(g.As<Vector3>(), s.As<void, Vector3>(), endValue, duration), g, s);
                })
        .Static("Sequence", [] { return Tweens::Sequence(); })
        .Static("Kill", [](Object* target, bool complete) { return Tweens::Kill(target, complete); }, Defaults{false})
        .Static("Kill", [](std::string id, bool complete) { return Tweens::Kill(id, complete); }, Defaults{false})
        .Static("Kill", [](double id, bool complete) { return Tweens::Kill(NumberId(id), complete); }, Defaults{false})
        .Static("KillAll", [](bool complete) { return Tweens::KillAll(complete); }, Defaults{false})
        .Static("PauseAll", &Tweens::PauseAll)
        .Static("PlayAll", &Tweens::PlayAll)
        .Static("TotalActiveTweens", &Tweens::TotalActiveTweens)
        .StaticField("defaultAutoPlay", &Tweens::defaultAutoPlay)
        .StaticField("defaultEaseType", &Tweens::defaultEaseType)
        .StaticField("defaultAutoKill", &Tweens::defaultAutoKill)
        .StaticField("defaultLoopType", &Tweens::defaultLoopType)
        .StaticField("logBehaviour", &Tweens::logBehaviour);

    r.Class<VirtualTween>("Tween.VirtualTween")
        .Static("Float", [](float from, float to, float duration, lua::Function onUpdate) {
            // A single function needs a single guard, so it is added directly and not through
            // Tied.
            LuaTweenFunction f(onUpdate);
            auto t = VirtualTween::Float(from, to, duration, f.As<void, float>());
            t->AddGuard(f.Alive());
            return t;
        });
    // Registered raw because StopMotionLua works on the Lua stack itself: its result is a Lua
    // closure with upvalues, which has no C++ return type to convert from.
    r.Class<EaseFactory>("Tween.EaseFactory").RawStatic("StopMotion", &StopMotionLua);
}

// Settings and controls are declared once on Tween and inherited by Tweener and Sequence, which
// add only what is their own. Settings return Self, so calls chain, as do Play, Pause and
// TogglePause; Kill, Complete and Restart return nothing and so end a chain.
void ExposeTweenClasses(lua::Registry& r) {
    r.Class<SequenceableBase>("Tween.SequenceableBase");
    r.Class<Tween, SequenceableBase>("Tween.Tween")
        .Property("tweenType", [](Tween& t) { return t.tweenType(); })
        .Property("sequencedPosition", [](Tween& t) { return t.sequencedPosition(); })
        .Property("sequencedEndPosition", [](Tween& t) { return t.sequencedEndPosition(); })
        .Property("id", [](Tween& t) { return t.id(); })
        .Property("target", [](Tween& t) { return t.target(); })
        .Field("timeScale", &Tween::timeScale)
        // settings
        .Method("SetEase",
                [](Tween& t, Ease e, std::optional<float> oa, std::optional<float> period) {
                    // An omitted period becomes 0, which selects the curve's default. The
                    // overshoot stays optional, because 0 is meaningful there: InBack with
                    // overshoot 0 is the plain cubic t³.
                    t.SetEase(e, oa, period.value_or(0.0f));
                    return Self(t);
                })
        .Method("SetEase",
                [](Tween& t, lua::Function f) {
                    // LuaEase adds the guard to t before SetEase receives the function, so the
                    // tween never holds an unguarded Lua ease.
                    t.SetEase(LuaEase(t, f));
                    return Self(t);
                })
        .Method("SetLoops",
                [](Tween& t, int loops, std::optional<LoopType> type) {
                    // The type is passed on as an optional, so an omitted one can be told from
                    // Restart, whose value is 0.
                    t.SetLoops(loops, type);
                    return Self(t);
                })
        .Method("SetDelay", [](Tween& t, float d) { t.SetDelay(d); return Self(t); })
        .Method("SetId", [](Tween& t, std::string id) { t.SetId(std::move(id)); return Self(t); })
        .Method("SetId", [](Tween& t, double id) { t.SetId(NumberId(id)); return Self(t); })
        .Method("SetTarget", [](Tween& t, Object* target) { t.SetTarget(target); return Self(t); })
        .Method("SetAutoKill", [](Tween& t, bool on) { t.SetAutoKill(on); return Self(t); }, Defaults{true})
        .Method("SetUpdate",
                [](Tween& t, UpdateType type, std::optional<bool> independent) {
                    // Leaving out the second argument passes false; it does not mean "keep the
                    // present setting".
                    t.SetUpdate(type, independent.value_or(false));
                    return Self(t);
                })
        .Method("SetUpdate", [](Tween& t, bool independent) { t.SetUpdate(independent); return Self(t); })
        .Method("SetAs",
                [](Tween& t, std::shared_ptr<TweenParams> p) {
                    // A nil parameter set changes nothing, and the tween is still returned so that
                    // the chain goes on.
                    if (p) t.SetAs(*p);
                    return Self(t);
                })
        .Method("OnStart", [](Tween& t, lua::Function f) { t.OnStart(Bind<void>(t, f)); return Self(t); })
        .Method("OnUpdate", [](Tween& t, lua::Function f) { t.OnUpdate(Bind<void>(t, f)); return Self(t); })
        .Method("OnStepComplete", [](Tween& t, lua::Function f) { t.OnStepComplete(Bind<void>(t, f)); return Self(t); })
        .Method("OnComplete", [](Tween& t, lua::Function f) { t.OnComplete(Bind<void>(t, f)); return Self(t); })
        .Method("OnKill", [](Tween& t, lua::Function f) { t.OnKill(Bind<void>(t, f)); return Self(t); })
        // control
        .Method("Play", [](Tween& t) { t.Play(); return Self(t); })
        .Method("Pause", [](Tween& t) { t.Pause(); return Self(t); })
        .Method("TogglePause", [](Tween& t) { t.TogglePause(); return Self(t); })
        .Method("Kill", [](Tween& t, bool complete) { t.Kill(complete); }, Defaults{false})
        .Method("Complete", [](Tween& t) { t.Complete(); })
        .Method("Restart", [](Tween& t, bool includeDelay) { t.Restart(includeDelay); }, Defaults{true})
        .Method("IsActive", &Tween::IsActive)
        .Method("IsPlaying", &Tween::IsPlaying)
        .Method("IsComplete", &Tween::IsComplete)
        .Method("Elapsed", [](Tween& t, bool includeLoops) { return t.Elapsed(includeLoops); }, Defaults{true})
        .Method("Duration", [](Tween& t, bool includeLoops) { return t.Duration(includeLoops); }, Defaults{true})
        .Method("CompletedLoops", &Tween::CompletedLoops)
        .Method("Loops", &Tween::Loops)
        .Method("Delay", &Tween::Delay);

    // From is declared on Tweener alone, so a Sequence does not offer it.
    r.Class<Tweener, Tween>("Tween.Tweener").Method("From", [](Tweener& t) {
        t.From();
        return Self(t);
    });

    r.Class<Sequence, Tween>("Tween.Sequence")
        .Method("Append", [](Sequence& s, TweenPtr t) { s.Append(std::move(t)); return Self(s); })
        .Method("Join", [](Sequence& s, TweenPtr t) { s.Join(std::move(t)); return Self(s); })
        .Method("Insert", [](Sequence& s, float at, TweenPtr t) { s.Insert(at, std::move(t)); return Self(s); })
        .Method("AppendInterval", [](Sequence& s, float interval) { s.AppendInterval(interval); return Self(s); })
        .Method("AppendCallback",
                [](Sequence& s, lua::Function f) {
                    // The guard goes on the sequence, since that is the tween holding the
                    // callback. Losing the callback's environment therefore ends the whole
                    // sequence, not just this one step.
                    s.AppendCallback(Bind<void>(s, f));
                    return Self(s);
                })
        .Method("InsertCallback", [](Sequence& s, float at, lua::Function f) {
            s.InsertCallback(at, Bind<void>(s, f));
            return Self(s);
        });

    using ParamsPtr = std::shared_ptr<TweenParams>;
    // Works because New creates the object with make_shared. The setters below capture this lambda
    // by copy, as they are called long after this function and its locals are gone.
    auto me = [](TweenParams& p) { return p.shared_from_this(); };
    // Offers the settings of Tween on an object that Lua can fill in and later pass to SetAs. Bind
    // picks its overload from the type of p, so here the guards gather in p.guards.
    r.Class<TweenParams>("Tween.TweenParams")
        .Static("New", [] { return std::make_shared<TweenParams>(); })
        .Method("SetId", [me](TweenParams& p, std::string id) -> ParamsPtr { p.SetId(std::move(id)); return me(p); })
        .Method("SetId", [me](TweenParams& p, double id) -> ParamsPtr { p.SetId(NumberId(id)); return me(p); })
        .Method("SetTarget", [me](TweenParams& p, Object* target) -> ParamsPtr { p.SetTarget(target); return me(p); })
        .Method("SetLoops",
                [me](TweenParams& p, int loops, std::optional<LoopType> type) -> ParamsPtr {
                    p.SetLoops(loops, type);
                    return me(p);
                })
        .Method("SetDelay", [me](TweenParams& p, float d) -> ParamsPtr { p.SetDelay(d); return me(p); })
        .Method("SetEase",
                [me](TweenParams& p, Ease e, std::optional<float> oa, std::optional<float> period) -> ParamsPtr {
                    // Defaults are handled as in Tween's SetEase: 0 for an omitted period, while
                    // the overshoot stays optional.
                    p.SetEase(e, oa, period.value_or(0.0f));
                    return me(p);
                })
        .Method("SetAutoKill", [me](TweenParams& p, bool on) -> ParamsPtr { p.SetAutoKill(on); return me(p); },
                Defaults{true})
        .Method("SetUpdate",
                [me](TweenParams& p, UpdateType type, std::optional<bool> independent) -> ParamsPtr {
                    p.SetUpdate(type, independent.value_or(false));
                    return me(p);
                })
        .Method("OnStart", [me](TweenParams& p, lua::Function f) -> ParamsPtr { p.OnStart(Bind<void>(p, f)); return me(p); })
        .Method("OnUpdate", [me](TweenParams& p, lua::Function f) -> ParamsPtr { p.OnUpdate(Bind<void>(p, f)); return me(p); })
        .Method("OnStepComplete",
                [me](TweenParams& p, lua::Function f) -> ParamsPtr {
                    p.OnStepComplete(Bind<void>(p, f));
                    return me(p);
                })
        .Method("OnComplete",
                [me](TweenParams& p, lua::Function f) -> ParamsPtr {
                    p.OnComplete(Bind<void>(p, f));
                    return me(p);
                })
        .Method("OnKill", [me](TweenParams& p, lua::Function f) -> ParamsPtr { p.OnKill(Bind<void>(p, f)); return me(p); })
        .Method("Clear", [me](TweenParams& p) -> ParamsPtr { p.Clear(); return me(p); });
}

void ExposeShortcuts(lua::Registry& r) {
    using SE = ShortcutExtensions;
    // Stands for the last three parameters, so a call with only a path and a duration runs with
    // Linear, Full3D and a resolution of 10. Both path methods share it and so cannot drift apart.
    // The enums are cast because defaults are given as plain numbers.
    const Defaults pathDefaults{static_cast<int>(PathType::Linear), static_cast<int>(PathMode::Full3D), 10};
    // Each wrapper receives the transform by reference and passes its address, so the shortcuts
    // get a non-null pointer. DOScale has two forms, for a Vector3 and for a single number.
    r.Class<Transform>("Engine.Transform")
        .Method("DOMove", [](Transform& t, Vector3 v, float d) { return SE::DOMove(&t, v, d); })
        .Method("DOLocalMove", [](Transform& t, Vector3 v, float d) { return SE::DOLocalMove(&t, v, d); })
        .Method("DOScale", [](Transform& t, Vector3 v, float d) { return SE::DOScale(&t, v, d); })
        .Method("DOScale", [](Transform& t, float v, float d) { return SE::DOScale(&t, v, d); })
        .Method("DOLocalRotate", [](Transform& t, Vector3 v, float d, RotateMode m) { return SE::DOLocalRotate(&t, v, d, m); },
                Defaults{static_cast<int>(RotateMode::Fast)})
        .Method("DOPath",
                [](Transform& t, std::vector<Vector3> path, float d, PathType type, PathMode mode, int resolution) {
                    // The points arrive by value, as a vector of their own, so moving them on
                    // saves a second copy.
                    return SE::DOPath(&t, std::move(path), d, type, mode, resolution);
                },
                pathDefaults)
        .Method("DOLocalPath",
                [](Transform& t, std::vector<Vector3> path, float d, PathType type, PathMode mode, int resolution) {
                    return SE::DOLocalPath(&t, std::move(path), d, type, mode, resolution);
                },
                pathDefaults)
        .Method("DOKill", [](Transform& t, bool complete) { return SE::DOKill(&t, complete); }, Defaults{false});
}

}  // namespace

void RegisterMotionLua(lua::Registry& r) {
    ExposeEnums(r);
    ExposeTweens(r);
    ExposeTweenClasses(r);
    ExposeShortcuts(r);
    ExposeAnimator(r);
    // The script writes into the Tween table of one Lua environment, so it runs for new
    // environments and not just once here. Its tables start empty: the first lookup of a name such
    // as SetEase creates the forwarding function, and rawset stores it, so later lookups find it
    // without calling __index.
    r.OnEnvCreated([](lua_State* L) {
        // On failure luaL_dostring leaves an error message on the stack. It is popped to keep the
        // stack balanced for whoever runs the hook, and the error goes no further.
        if (luaL_dostring(L, kExtensionTables) != 0) lua_pop(L, 1);
    });
}

}  // namespace engine::tween
