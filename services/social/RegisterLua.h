#pragma once

namespace lua { class Registry; }

namespace Corvina {

// Exposes every Lua-facing class of services/social.
void RegisterSocialLua(lua::Registry& r);
void ExposeFacebookUtility(lua::Registry& r);
void ExposeAppleUtility(lua::Registry& r);

}  // namespace Corvina
