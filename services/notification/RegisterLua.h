#pragma once

namespace lua { class Registry; }

namespace Corvina {

// Exposes every Lua-facing class of services/notification.
void RegisterNotificationLua(lua::Registry& r);
void ExposeLocalNotification(lua::Registry& r);

}  // namespace Corvina
