/*
 * Plays the Java side of a notification plug-in for calls arriving through AndroidBridge. Install
 * registers a handler for each static method, and they share one path: Check compares the
 * arguments with a signature string, the call is journalled, and a lambda answers it. The action
 * class's setters are checked the same way, but they write to the fields of the bridge object and
 * are not journalled. The plug-in state is one static without a lock, and Scheduled and Channels
 * hand out references into it, so everything here has to stay on one thread.
 */
#include "platform/sdk/notifications/NotificationPlugin.h"

#include <filesystem>
#include <stdexcept>

#include "platform/core/Application.h"

namespace sdk::notifications {

using engine::AndroidBridge;
using engine::AndroidLongArray;
using engine::AndroidObjectRef;
using engine::AndroidValue;

namespace {
struct PluginState {
    CallJournal journal{"notifications"};
    bool permission = true;
    std::map<int, ScheduledNotification> scheduled;
    std::map<std::string, std::vector<AndroidValue>> channels;
};
PluginState& S() {
    static PluginState s;
    return s;
}

// One letter per parameter: I int, J long, Z boolean, S String (or null),
// L an object (or null), A long[] (or null).
bool Fits(char t, const AndroidValue& v) {
    // Types must match exactly, with no widening: an int 5 does not fit 'J'. Null passes for the
    // reference letters S, L and A, and an unknown letter fits nothing.
    const bool null = std::holds_alternative<std::monostate>(v);
    switch (t) {
        case 'I': return std::holds_alternative<int>(v);
        case 'J': return std::holds_alternative<long long>(v);
        case 'Z': return std::holds_alternative<bool>(v);
        case 'S': return null || std::holds_alternative<std::string>(v);
        case 'L': return null || std::holds_alternative<AndroidObjectRef>(v);
        case 'A': return null || std::holds_alternative<AndroidLongArray>(v);
    }
    return false;
}

void Check(const std::string& cls, const std::string& method, const std::string& sig, const std::vector<AndroidValue>& a) {
    // A wrong count keeps the loop from starting, so sig[i] stays in range. For "IJ", an int and a
    // long long pass, while a lone int or two ints throw.
    bool ok = a.size() == sig.size();
    for (size_t i = 0; ok && i < a.size(); ++i) ok = Fits(sig[i], a[i]);
    if (!ok) throw std::runtime_error("java.lang.NoSuchMethodError: no static method " + cls + "." + method + " with " +
                                      std::to_string(a.size()) + " arguments of these types");
}

Dict Typed(const std::vector<AndroidValue>& a) {
    List typed;
    for (const auto& s : AndroidBridge::Describe(a)) typed.push_back(s);
    return Dict{{"args", typed}};
}

std::string Str(const AndroidValue& v) {
    // Null passes Check for an 'S' parameter, so it is turned into "" here and the callers need no
    // test of their own.
    auto* s = std::get_if<std::string>(&v);
    return s ? *s : std::string();
}

// Registers a static method with its signature; fn answers it.
template <class F>
void Static(const std::string& cls, const std::string& method, const std::string& sig, F fn) {
    // The captures are copies because the handler is still called after Install has returned.
    AndroidBridge::RegisterStatic(cls, method, [cls, method, sig, fn](const std::vector<AndroidValue>& a) -> AndroidValue {
        // A mismatch throws before the record, so it leaves no journal entry. A call that passes
        // is recorded even if fn then throws, as CopyAssetToPath can.
        Check(cls, method, sig, a);
        S().journal.Record(method, Typed(a));
        return fn(a);
    });
}

void Schedule(const std::string& method, const std::vector<AndroidValue>& a) {
    // The signatures of the methods that schedule start with 'I', so Check has already proved a[0]
    // an int. The id alone is the key: a repeating notification with id 7 replaces a plain one
    // with id 7.
    S().scheduled[std::get<int>(a[0])] = {method, a};
}
}  // namespace

void NotificationPlugin::Install(const std::string& cls, const std::string& action) {
    namespace fs = std::filesystem;
    Static(cls, "IsAssetExist", "SS", [](const std::vector<AndroidValue>& a) -> AndroidValue {
        std::error_code ec;
        // With an error_code, exists answers false on a file system error instead of throwing.
        return fs::exists(fs::path(Str(a[0])) / Str(a[1]), ec);
    });
    // Copies a file shipped in the package (streaming assets) to path/fileName.
    Static(cls, "CopyAssetToPath", "SSS", [](const std::vector<AndroidValue>& a) -> AndroidValue {
        std::error_code ec;
        fs::create_directories(Str(a[0]), ec);
        // For the arguments "/d", "a.png", "b.png" this copies a.png from the streaming assets to
        // /d/b.png. The copy sets ec anew, so a directory that could not be created shows up as
        // the copy's error.
        fs::copy_file(fs::path(engine::Application::streamingAssetsPath()) / Str(a[1]), fs::path(Str(a[0])) / Str(a[2]),
                      fs::copy_options::overwrite_existing, ec);
        if (ec) throw std::runtime_error("java.io.IOException: " + ec.message());
        return {};
    });
    // Reads the flag on each call, so SetPermission takes effect without another Install.
    Static(cls, "HasNotificationPermission", "", [](const std::vector<AndroidValue>&) -> AndroidValue { return S().permission; });
    Static(cls, "GoToNotificationSetting", "", [](const std::vector<AndroidValue>&) -> AndroidValue { return {}; });
    // The scheduled ids, as a JSON array in id order.
    Static(cls, "QueryNotification", "", [](const std::vector<AndroidValue>&) -> AndroidValue {
        List ids;
        for (const auto& [id, n] : S().scheduled) ids.push_back(id);
        return ToJson(Value(ids));
    });
    // The signature has 18 letters, one per argument. The large-image variant below has 19: four
    // strings instead of three follow the 'J'.
    Static(cls, "SetNotification", "IJSSSISIISSISSSSSL", [](const std::vector<AndroidValue>& a) -> AndroidValue {
        Schedule("SetNotification", a);
        return {};
    });
    Static(cls, "SetNotificationWithLargeImage", "IJSSSSISIISSISSSSSL", [](const std::vector<AndroidValue>& a) -> AndroidValue {
        Schedule("SetNotificationWithLargeImage", a);
        return {};
    });
    Static(cls, "SetRepeatingNotification", "IJSSSJISIISSISSL", [](const std::vector<AndroidValue>& a) -> AndroidValue {
        Schedule("SetRepeatingNotification", a);
        return {};
    });
    Static(cls, "CancelPendingNotification", "I", [](const std::vector<AndroidValue>& a) -> AndroidValue {
        // Erasing an id that is not scheduled does nothing.
        S().scheduled.erase(std::get<int>(a[0]));
        return {};
    });
    // No list of showing notifications is kept, so the call is only journalled and the scheduled
    // ones stay.
    Static(cls, "ClearShowingNotifications", "", [](const std::vector<AndroidValue>&) -> AndroidValue { return {}; });
    Static(cls, "CreateChannel", "SSSISIIIAS", [](const std::vector<AndroidValue>& a) -> AndroidValue {
        // Creating a channel again with the same identifier replaces all its stored arguments.
        S().channels[Str(a[0])] = a;
        return {};
    });

    // The action class: a bean of five setters.
    auto setter = [action](const std::string& method, const std::string& field, char type) {
        AndroidBridge::RegisterInstance(action, method, [action, method, field, type](engine::AndroidObjectState& self,
                                                                                      const std::vector<AndroidValue>& a) {
            // A setter takes exactly one argument, so its signature is the single letter: 'Z'
            // becomes "Z".
            Check(action, method, std::string(1, type), a);
            self.fields[field] = a[0];
            return AndroidValue{};
        });
    };
    setter("setIdentifier", "identifier", 'S');
    setter("setTitle", "title", 'S');
    setter("setIcon", "icon", 'S');
    setter("setForeground", "foreground", 'Z');
    setter("setActionParams", "actionParams", 'S');
}

void NotificationPlugin::SetPermission(bool granted) { S().permission = granted; }
// This is the live map, not a snapshot: later calls show through it, and a reset empties it.
const std::map<int, ScheduledNotification>& NotificationPlugin::Scheduled() { return S().scheduled; }
const std::map<std::string, std::vector<AndroidValue>>& NotificationPlugin::Channels() { return S().channels; }
CallJournal& NotificationPlugin::Journal() { return S().journal; }

void NotificationPlugin::ResetForTests() {
    // The handlers registered with the bridge stay in place; only the state behind them is reset.
    S().journal.Clear();
    S().permission = true;
    S().scheduled.clear();
    S().channels.clear();
}

}  // namespace sdk::notifications
