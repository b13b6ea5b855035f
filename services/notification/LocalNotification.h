#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/TimeSpan.h"
#include "platform/device/AndroidJavaClass.h"
#include "platform/math/Color32.h"

namespace Corvina {

// Android local notifications for Lua: every operation is one static call into the
// notification plug-in's class through the Android bridge, with the arguments in the
// plug-in's forms (booleans as 1/0, a colour as one RGB integer, delays in
// milliseconds, actions as a java.util.ArrayList of action objects). Nothing is
// scheduled here. Without the plug-in class no call is made and the default answer
// given. Errors raised by the plug-in reach the caller. Main thread (Lua).
class LocalNotification {
public:
    // The engine object and method to which the plug-in delivers a tapped notification.
    static inline const std::string NotificationListenerName = "NotificationListener";
    static inline const std::string NotificationHandleMethodName = "OnLocalNotification";
    // The plug-in's classes: settings CORVINA_NOTIFICATION_CLASS and
    // CORVINA_NOTIFICATION_ACTION_CLASS, with the plug-in's own names as defaults.
    static std::string fullClassName();
    static std::string actionClassName();

    enum class Importance { None = 0, Min = 1, Low = 2, Default = 3, High = 4, Max = 5 };

    // One action button of a notification.
    struct Action {
        std::string Identifier;
        std::string Title;
        std::optional<std::string> Icon;  // none: passed as null
        bool Foreground = true;
        std::string ActionParams;
        Action() = default;
        Action(std::string identifier, std::string title, std::string actionParams)
            : Identifier(std::move(identifier)), Title(std::move(title)), ActionParams(std::move(actionParams)) {}
    };
    using Actions = std::vector<Action>;

    // False without the plug-in.
    static bool CheckIfAssetExist(const std::string& path, const std::string& fileName);
    static void CopyAssetToPath(const std::string& path, const std::string& assetPath, const std::string& fileName);
    // True without the plug-in.
    static bool HasNotificationPermission();
    static void GoToNotificationSetting();
    // None without the plug-in.
    static std::optional<std::string> QueryNotification();

    // The send operations answer the notification id, also without the plug-in.
    static int32_t SendNotification(int32_t id, int64_t delayMs, const std::string& title, const std::string& message,
                                    engine::Color32 color, bool sound, bool vibrate, bool lights,
                                    const std::string& bigIcon, const std::string& soundName, const std::string& channel,
                                    const std::string& extraParams, const Actions& actions);
    // A fresh random id and the delay in whole seconds.
    static int32_t SendNotificationFast(engine::TimeSpan delay, const std::string& title, const std::string& message,
                                        engine::Color32 color, bool sound, bool vibrate, bool lights,
                                        const std::string& bigIcon, const std::string& soundName,
                                        const std::string& channel, const std::string& extraParams,
                                        const Actions& actions);
    static int32_t SendNotificationWithLargeImage(int32_t id, int64_t delayMs, const std::string& title,
                                                  const std::string& message, const std::string& largeImagePath,
                                                  engine::Color32 color, bool sound, bool vibrate, bool lights,
                                                  const std::string& bigIcon, const std::string& soundName,
                                                  const std::string& channel, const std::string& extraParams,
                                                  const Actions& actions);
    static int32_t SendRepeatingNotification(int32_t id, int64_t delayMs, int64_t intervalMs, const std::string& title,
                                             const std::string& message, engine::Color32 color, bool sound,
                                             bool vibrate, bool lights, const std::string& bigIcon,
                                             const std::string& soundName, const std::string& channel,
                                             const Actions& actions);
    static int32_t SendRepeatingNotification(int32_t id, engine::TimeSpan delay, engine::TimeSpan interval,
                                             const std::string& title, const std::string& message,
                                             engine::Color32 color, bool sound, bool vibrate, bool lights,
                                             const std::string& bigIcon, const std::string& soundName,
                                             const std::string& channel, const Actions& actions);
    static int32_t SendRepeatingNotification(engine::TimeSpan delay, engine::TimeSpan interval, const std::string& title,
                                             const std::string& message, engine::Color32 color, bool sound,
                                             bool vibrate, bool lights, const std::string& bigIcon,
                                             const std::string& soundName, const std::string& channel,
                                             const Actions& actions);
    static void CancelNotification(int32_t id);
    static void ClearNotifications();
    static void CreateChannel(const std::string& identifier, const std::string& name, const std::string& description,
                              engine::Color32 lightColor, bool enableLights, const std::string& soundName,
                              Importance importance, bool vibrate, const std::vector<int64_t>& vibrationPattern);

    // red * 65536 + green * 256 + blue; alpha dropped.
    static int32_t ToInt(engine::Color32 color);
    // Whole seconds of the span times 1000.
    static int64_t ToMilliseconds(engine::TimeSpan span);
    // The plug-in class handle, made on first use; null while the class cannot be found.
    static std::shared_ptr<engine::AndroidJavaClass> GetJavaClassInstance();
    // Forgets the class handle (tests).
    static void ResetForTests() { s_javaClassInstance.reset(); }

private:
    static inline std::shared_ptr<engine::AndroidJavaClass> s_javaClassInstance;
};

}  // namespace Corvina
