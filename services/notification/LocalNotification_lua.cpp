/*
 * Binds the notification class to Lua: one function adds the class with its static operations,
 * then the Importance enum, then the Action value type to the registry it is given. Lua calls go
 * straight to the C++ statics, so argument order and defaults are those of the C++ signatures. The
 * conversion at the top lets an Action cross the border by value, which the send operations need
 * for their action lists.
 */
#include "platform/lua/EngineTypes.h"
#include "platform/lua/Registry.h"
#include "services/notification/LocalNotification.h"
#include "services/notification/RegisterLua.h"

namespace lua {
// Actions convert as plain values. It has to be declared before the bindings below, which use it
// for N::Actions parameters.
template <>
struct Convert<Corvina::LocalNotification::Action> : ValueConvert<Corvina::LocalNotification::Action> {};
}  // namespace lua

namespace Corvina {

void ExposeLocalNotification(lua::Registry& r) {
    using N = LocalNotification;
    using A = N::Action;
    using C = engine::Color32;
    using S = const std::string&;
    using RepeatMs = int32_t (*)(int32_t, int64_t, int64_t, S, S, C, bool, bool, bool, S, S, S, const N::Actions&);
    using RepeatSpanId = int32_t (*)(int32_t, engine::TimeSpan, engine::TimeSpan, S, S, C, bool, bool, bool, S, S, S,
                                     const N::Actions&);
    using RepeatSpan = int32_t (*)(engine::TimeSpan, engine::TimeSpan, S, S, C, bool, bool, bool, S, S, S,
                                   const N::Actions&);
    // SendRepeatingNotification has three overloads under one Lua name, so a cast to the exact
    // function type picks each one. A changed C++ parameter must be changed in the matching alias
    // too, or the cast no longer compiles.
    r.Class<N>("Corvina.LocalNotification")
        .ReadOnlyStaticField("NotificationListenerName", &N::NotificationListenerName)
        .ReadOnlyStaticField("NotificationHandleMethodName", &N::NotificationHandleMethodName)
        .StaticProperty("fullClassName", &N::fullClassName)
        .StaticProperty("actionClassName", &N::actionClassName)
        .Static("CheckIfAssetExist", &N::CheckIfAssetExist)
        .Static("CopyAssetToPath", &N::CopyAssetToPath)
        .Static("HasNotificationPermission", &N::HasNotificationPermission)
        .Static("GoToNotificationSetting", &N::GoToNotificationSetting)
        .Static("QueryNotification", &N::QueryNotification)
        .Static("SendNotification", &N::SendNotification)
        .Static("SendNotificationFast", &N::SendNotificationFast)
        .Static("SendNotificationWithLargeImage", &N::SendNotificationWithLargeImage)
        .Static("SendRepeatingNotification", static_cast<RepeatMs>(&N::SendRepeatingNotification))
        .Static("SendRepeatingNotification", static_cast<RepeatSpanId>(&N::SendRepeatingNotification))
        .Static("SendRepeatingNotification", static_cast<RepeatSpan>(&N::SendRepeatingNotification))
        .Static("CancelNotification", &N::CancelNotification)
        .Static("ClearNotifications", &N::ClearNotifications)
        .Static("CreateChannel", &N::CreateChannel)
        .Static("ToInt", &N::ToInt);
    // The numbers repeat the C++ enum by hand and CreateChannel sends them on as integers, so both
    // lists must change together.
    r.Enum("Corvina.LocalNotification.Importance",
           {{"None", 0}, {"Min", 1}, {"Low", 2}, {"Default", 3}, {"High", 4}, {"Max", 5}});
    // New takes three texts. Icon starts as none and Foreground as true, and Lua changes them
    // through the fields afterwards.
    r.Value<A>("Corvina.LocalNotification.Action")
        .Static("New", [](std::string id, std::string title, std::string params) { return A(id, title, params); })
        .Field("Identifier", &A::Identifier)
        .Field("Title", &A::Title)
        .Field("Icon", &A::Icon)
        .Field("Foreground", &A::Foreground)
        .Field("ActionParams", &A::ActionParams);
}

}  // namespace Corvina
