/*
 * Binds the shared instance and its one review call for Lua scripts under the name
 * Corvina.EvaluateMgr.
 */
#include "platform/lua/Registry.h"
#include "services/review/EvaluateMgr.h"
#include "services/review/RegisterLua.h"

namespace Corvina {

void ExposeEvaluateMgr(lua::Registry& r) {
    r.Class<EvaluateMgr>("Corvina.EvaluateMgr")
        .Static("Me", &EvaluateMgr::Me)
        .Method("OpenAndroidRatePanel", &EvaluateMgr::OpenAndroidRatePanel);
}

}  // namespace Corvina
