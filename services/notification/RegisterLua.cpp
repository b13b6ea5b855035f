/*
 * Single entry point for the notification bindings, which passes the registry on.
 */
#include "services/notification/RegisterLua.h"

#include "platform/lua/Registry.h"

namespace Corvina {

void RegisterNotificationLua(lua::Registry& r) { ExposeLocalNotification(r); }

}  // namespace Corvina
