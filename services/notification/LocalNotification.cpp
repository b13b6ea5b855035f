/*
 * Hands local notifications to a static Java class, which is looked up on first use and then
 * shared by the methods that call it. The sending overloads narrow down step by step: a missing id
 * is drawn at random, time spans become milliseconds, and the last overload makes the Java call.
 * Colours, flags and action buttons are converted on the way. When the class can't be found, sends
 * still return their id, and the queries answer with a fixed default.
 */
#include "services/notification/LocalNotification.h"

#include <optional>

#include "platform/core/Application.h"
#include "platform/core/Random.h"
#include "platform/device/AndroidJavaObject.h"
#include "platform/sdk/common/AccountSettings.h"

namespace Corvina {

using engine::AndroidValue;

namespace {
constexpr const char* kSmallIcon = "notify_icon_small";

// An empty setting counts as not set and gives the fallback. The setting is read anew on each
// call.
std::string SettingOr(const char* name, const char* fallback) {
    std::string v = sdk::AccountSettings::Get(name);
    return v.empty() ? fallback : v;
}
int Flag(bool b) { return b ? 1 : 0; }
// The shift clears the top bit, so the id lies between 0 and 2147483647 and is never negative:
// 0xFFFFFFFF becomes 0x7FFFFFFF. Nothing here compares it with ids already in use, so a repeat is
// unlikely but possible.
int32_t RandomId() { return static_cast<int32_t>(engine::Random::NextU32() >> 1); }

// The actions as a java.util.ArrayList of action objects; none for no actions.
std::optional<engine::AndroidJavaObject> PopulateActions(const LocalNotification::Actions& actions) {
    if (actions.empty()) return std::nullopt;
    // Built in place inside the optional, so no Java list is created for the empty case above.
    std::optional<engine::AndroidJavaObject> list(std::in_place, "java.util.ArrayList");
    const std::string actionClass = LocalNotification::actionClassName();
    for (const auto& a : actions) {
        engine::AndroidJavaObject obj(actionClass);
        obj.Call("setIdentifier", {a.Identifier});
        obj.Call("setTitle", {a.Title});
        // A missing icon is passed as an empty AndroidValue and not as an empty text, so the Java
        // side can tell the two apart.
        obj.Call("setIcon", {a.Icon ? AndroidValue(*a.Icon) : AndroidValue()});
        obj.Call("setForeground", {a.Foreground});
        obj.Call("setActionParams", {a.ActionParams});
        list->Call("add", {obj.ref()});
        // The Java list holds its own reference by now, so this one can be released at once
        // instead of piling up over the loop.
        obj.Dispose();
    }
    return list;
}
// Hands over the list's reference, or an empty value when there are no actions. The callers keep
// the optional in a local variable until the Java call has returned.
AndroidValue ListArg(const std::optional<engine::AndroidJavaObject>& list) {
    return list ? AndroidValue(list->ref()) : AndroidValue();
}
}  // namespace

std::string LocalNotification::fullClassName() {
    return SettingOr("CORVINA_NOTIFICATION_CLASS", "com.corvina.localnotification.NotificationBridge");
}
std::string LocalNotification::actionClassName() {
    return SettingOr("CORVINA_NOTIFICATION_ACTION_CLASS", "com.corvina.localnotification.NotificationBridgeAction");
}

std::shared_ptr<engine::AndroidJavaClass> LocalNotification::GetJavaClassInstance() {
    // Only a successful lookup is kept. After a failure the pointer stays empty and the next call
    // searches again; after a success, a changed class name setting no longer has an effect.
    if (!s_javaClassInstance) s_javaClassInstance = engine::AndroidJavaClass::Find(fullClassName());
    return s_javaClassInstance;
}

// Packs the colour as 0xRRGGBB and drops alpha. For example (255, 128, 0) gives 16711680 + 32768 +
// 0 = 16744448.
int32_t LocalNotification::ToInt(engine::Color32 c) { return c.r * 65536 + c.g * 256 + c.b; }

// Counts in whole seconds, so 90 seconds give 90000. Multiplying more than 9223372036854775
// seconds by 1000 would overflow, so values beyond that, in either direction, are clamped to the
// ends of the int64 range.
int64_t LocalNotification::ToMilliseconds(engine::TimeSpan span) {
    const int64_t s = span.WholeSeconds();
    constexpr int64_t limit = INT64_MAX / 1000;
    return s > limit ? INT64_MAX : s < -limit ? INT64_MIN : s * 1000;
}

bool LocalNotification::CheckIfAssetExist(const std::string& path, const std::string& fileName) {
    auto cls = GetJavaClassInstance();
    if (!cls) return false;
    AndroidValue r = cls->CallStatic("IsAssetExist", {path, fileName});
    // An answer of another type gives a null pointer here and counts as "does not exist".
    auto* b = std::get_if<bool>(&r);
    return b && *b;
}

void LocalNotification::CopyAssetToPath(const std::string& path, const std::string& assetPath, const std::string& fileName) {
    if (auto cls = GetJavaClassInstance()) cls->CallStatic("CopyAssetToPath", {path, assetPath, fileName});
}

bool LocalNotification::HasNotificationPermission() {
    auto cls = GetJavaClassInstance();
    if (!cls) return true;
    AndroidValue r = cls->CallStatic("HasNotificationPermission");
    auto* b = std::get_if<bool>(&r);
    // The default is the reverse of CheckIfAssetExist: with no class or no boolean answer the
    // permission counts as granted, and only an explicit false denies it.
    return !b || *b;
}

void LocalNotification::GoToNotificationSetting() {
    if (auto cls = GetJavaClassInstance()) cls->CallStatic("GoToNotificationSetting");
}

std::optional<std::string> LocalNotification::QueryNotification() {
    auto cls = GetJavaClassInstance();
    if (!cls) return std::nullopt;
    AndroidValue r = cls->CallStatic("QueryNotification");
    // No class and a non-text answer both give nullopt, while an empty text from Java is returned
    // as a value.
    if (auto* s = std::get_if<std::string>(&r)) return *s;
    return std::nullopt;
}

int32_t LocalNotification::SendNotification(int32_t id, int64_t delayMs, const std::string& title,
                                            const std::string& message, engine::Color32 color, bool sound,
                                            bool vibrate, bool lights, const std::string& bigIcon,
                                            const std::string& soundName, const std::string& channel,
                                            const std::string& extraParams, const Actions& actions) {
    auto cls = GetJavaClassInstance();
    // The id comes back even when nothing was sent, so the return value is no sign of success.
    // Leaving here also avoids building the action list for nothing.
    if (!cls) return id;
    auto list = PopulateActions(actions);
    // The arguments are matched by position and type on the Java side, so order, the 0/1 integers
    // for flags and the long long delay must stay in step with it. The message is deliberately
    // present twice, filling two separate positions.
    cls->CallStatic("SetNotification",
                    {id, static_cast<long long>(delayMs), title, message, message, Flag(sound), soundName,
                     Flag(vibrate), Flag(lights), bigIcon, kSmallIcon, ToInt(color),
                     engine::Application::identifier(), channel, NotificationListenerName,
                     NotificationHandleMethodName, extraParams, ListArg(list)});
    return id;
}

int32_t LocalNotification::SendNotificationFast(engine::TimeSpan delay, const std::string& title,
                                                const std::string& message, engine::Color32 color, bool sound,
                                                bool vibrate, bool lights, const std::string& bigIcon,
                                                const std::string& soundName, const std::string& channel,
                                                const std::string& extraParams, const Actions& actions) {
    // The caller learns the random id only from the return value and needs it to cancel the
    // notification later.
    return SendNotification(RandomId(), ToMilliseconds(delay), title, message, color, sound, vibrate, lights, bigIcon,
                            soundName, channel, extraParams, actions);
}

int32_t LocalNotification::SendNotificationWithLargeImage(int32_t id, int64_t delayMs, const std::string& title,
                                                          const std::string& message,
                                                          const std::string& largeImagePath, engine::Color32 color,
                                                          bool sound, bool vibrate, bool lights,
                                                          const std::string& bigIcon, const std::string& soundName,
                                                          const std::string& channel, const std::string& extraParams,
                                                          const Actions& actions) {
    auto cls = GetJavaClassInstance();
    if (!cls) return id;
    auto list = PopulateActions(actions);
    // Same list as SetNotification with the image path inserted after the second message, so a
    // change to one list usually concerns the other.
    cls->CallStatic("SetNotificationWithLargeImage",
                    {id, static_cast<long long>(delayMs), title, message, message, largeImagePath, Flag(sound),
                     soundName, Flag(vibrate), Flag(lights), bigIcon, kSmallIcon, ToInt(color),
                     engine::Application::identifier(), channel, NotificationListenerName,
                     NotificationHandleMethodName, extraParams, ListArg(list)});
    return id;
}

int32_t LocalNotification::SendRepeatingNotification(int32_t id, int64_t delayMs, int64_t intervalMs,
                                                     const std::string& title, const std::string& message,
                                                     engine::Color32 color, bool sound, bool vibrate, bool lights,
                                                     const std::string& bigIcon, const std::string& soundName,
                                                     const std::string& channel, const Actions& actions) {
    auto cls = GetJavaClassInstance();
    if (!cls) return id;
    auto list = PopulateActions(actions);
    // Takes the interval after the second message. Unlike the one-time sends, it passes no
    // listener name, handler method or extra parameters.
    cls->CallStatic("SetRepeatingNotification",
                    {id, static_cast<long long>(delayMs), title, message, message,
                     static_cast<long long>(intervalMs), Flag(sound), soundName, Flag(vibrate), Flag(lights), bigIcon,
                     kSmallIcon, ToInt(color), engine::Application::identifier(), channel, ListArg(list)});
    return id;
}

int32_t LocalNotification::SendRepeatingNotification(int32_t id, engine::TimeSpan delay, engine::TimeSpan interval,
                                                     const std::string& title, const std::string& message,
                                                     engine::Color32 color, bool sound, bool vibrate, bool lights,
                                                     const std::string& bigIcon, const std::string& soundName,
                                                     const std::string& channel, const Actions& actions) {
    // Both spans go through ToMilliseconds, so an interval is cut to whole seconds and clamped
    // just like the delay.
    return SendRepeatingNotification(id, ToMilliseconds(delay), ToMilliseconds(interval), title, message, color, sound,
                                     vibrate, lights, bigIcon, soundName, channel, actions);
}

int32_t LocalNotification::SendRepeatingNotification(engine::TimeSpan delay, engine::TimeSpan interval,
                                                     const std::string& title, const std::string& message,
                                                     engine::Color32 color, bool sound, bool vibrate, bool lights,
                                                     const std::string& bigIcon, const std::string& soundName,
                                                     const std::string& channel, const Actions& actions) {
    // The spans select the overload above, which converts them; the random id is the only thing
    // added here.
    return SendRepeatingNotification(RandomId(), delay, interval, title, message, color, sound, vibrate, lights,
                                     bigIcon, soundName, channel, actions);
}

void LocalNotification::CancelNotification(int32_t id) {
    // Works by id alone, so it needs the same number that was given to, or returned by, the send
    // call.
    if (auto cls = GetJavaClassInstance()) cls->CallStatic("CancelPendingNotification", {id});
}

void LocalNotification::ClearNotifications() {
    if (auto cls = GetJavaClassInstance()) cls->CallStatic("ClearShowingNotifications");
}

void LocalNotification::CreateChannel(const std::string& identifier, const std::string& name,
                                      const std::string& description, engine::Color32 lightColor, bool enableLights,
                                      const std::string& soundName, Importance importance, bool vibrate,
                                      const std::vector<int64_t>& vibrationPattern) {
    auto cls = GetJavaClassInstance();
    if (!cls) return;
    // Copied into the dedicated long array type, which the Java call takes as a single argument.
    // An empty pattern gives an empty array.
    engine::AndroidLongArray pattern(vibrationPattern.begin(), vibrationPattern.end());
    // The Java order differs from this method's parameters: importance and sound come before the
    // light flag and colour, and the application identifier goes last.
    cls->CallStatic("CreateChannel", {identifier, name, description, static_cast<int>(importance), soundName,
                                      Flag(enableLights), ToInt(lightColor), Flag(vibrate), pattern,
                                      engine::Application::identifier()});
}

}  // namespace Corvina
