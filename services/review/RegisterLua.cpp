/*
 * Registers the review classes through ExposeEvaluateMgr, the one call needed.
 */
#include "services/review/RegisterLua.h"

#include "platform/lua/Registry.h"

namespace Corvina {

void RegisterReviewLua(lua::Registry& r) { ExposeEvaluateMgr(r); }

}  // namespace Corvina
