#pragma once

namespace lua { class Registry; }

namespace Corvina {

// Exposes every Lua-facing class of services/review.
void RegisterReviewLua(lua::Registry& r);
void ExposeEvaluateMgr(lua::Registry& r);

}  // namespace Corvina
