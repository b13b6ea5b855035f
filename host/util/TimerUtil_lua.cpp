/*
 * Binds the timer component to Lua as Extensions.TimerUtil, with engine::Behaviour as its base.
 * Start is not bound here.
 */
#include "host/util/RegisterLua.h"
#include "host/util/TimerUtil.h"
#include "platform/lua/Registry.h"

namespace Corvina {

void ExposeTimerUtil(lua::Registry& r);

void ExposeTimerUtil(lua::Registry& r) {
    using Extensions::TimerUtil;
    r.Class<TimerUtil, engine::Behaviour>("Extensions.TimerUtil")
        .StaticProperty("Me", &TimerUtil::Me)
        .Method("Init", &TimerUtil::Init)
        .Method("ResetWatch", &TimerUtil::ResetWatch)
        .Method("StartWatch", &TimerUtil::StartWatch)
        .Method("StopWatch", &TimerUtil::StopWatch)
        .Method("GetElapsedMilliseconds", &TimerUtil::GetElapsedMilliseconds)
        .Method("LogWarning", [](TimerUtil& t, std::string item) { t.LogWarning(item); });
}

}  // namespace Corvina
