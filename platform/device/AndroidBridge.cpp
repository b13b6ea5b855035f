#include "platform/device/AndroidBridge.h"

#include <sys/statvfs.h>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"

namespace engine {

namespace {
constexpr const char* kDiskUtils = "com.corvina.free.slots.casino.gp.DiskUtils";
constexpr const char* kPopup = "com.corvina.free.slots.casino.gp.PopupManager";

struct State {
    std::map<std::string, AndroidBridge::Handler> statics;
    std::map<std::string, AndroidBridge::Handler> activity;
    std::vector<std::string> calls;
    bool defaults = false;
};
State& S() {
    static State s;
    return s;
}

// Megabytes, as the game's DiskUtils class reports them.
int SpaceMb(const std::string& path, int which) {
    struct statvfs v{};
    if (statvfs(path.empty() ? "." : path.c_str(), &v) != 0) throw std::runtime_error("statvfs failed for " + path);
    unsigned long long bs = v.f_frsize ? v.f_frsize : v.f_bsize;
    unsigned long long avail = v.f_bavail * bs, total = v.f_blocks * bs, freeAll = v.f_bfree * bs;
    unsigned long long r = which == 0 ? avail : which == 1 ? total : total - freeAll;
    unsigned long long mb = r / (1024ull * 1024ull);
    return mb > 2147483647ull ? 2147483647 : static_cast<int>(mb);
}
std::string PathArg(const std::vector<AndroidValue>& a) {
    if (!a.empty()) {
        if (auto* s = std::get_if<std::string>(&a[0])) return *s;
        if (auto* b = std::get_if<bool>(&a[0])) return *b ? Application::persistentDataPath() : Application::persistentDataPath();
    }
    return Application::persistentDataPath();
}

void InstallDefaults() {
    State& s = S();
    if (s.defaults) return;
    s.defaults = true;
    std::string d = kDiskUtils;
    const char* names[3][2] = {{"availableSpace", "availableSpaceS"}, {"totalSpace", "totalSpaceS"}, {"busySpace", "busySpaceS"}};
    for (int w = 0; w < 3; ++w)
        for (const char* n : names[w])
            s.statics[d + "." + n] = [w](const std::vector<AndroidValue>& a) -> AndroidValue { return SpaceMb(PathArg(a), w); };
    std::string p = kPopup;
    s.statics[p + ".ShowDialogPopup"] = [](const std::vector<AndroidValue>& a) -> AndroidValue {
        std::string title = a.size() > 0 && std::holds_alternative<std::string>(a[0]) ? std::get<std::string>(a[0]) : "";
        Debug::Log("native dialog shown: " + title);
        return {};
    };
    s.statics[p + ".HideDialogPopup"] = [](const std::vector<AndroidValue>&) -> AndroidValue { return {}; };
    s.activity["getPersistentDataPath"] = [](const std::vector<AndroidValue>&) -> AndroidValue {
        return Application::persistentDataPath();
    };
}
}  // namespace

AndroidValue AndroidBridge::CallStatic(const std::string& c, const std::string& m, const std::vector<AndroidValue>& args) {
    InstallDefaults();
    std::string key = c + "." + m;
    S().calls.push_back(key);
    auto it = S().statics.find(key);
    if (it == S().statics.end()) throw std::runtime_error("java.lang.NoSuchMethodError: " + key);
    return it->second(args);
}

AndroidValue AndroidBridge::CallActivity(const std::string& m, const std::vector<AndroidValue>& args) {
    InstallDefaults();
    S().calls.push_back("activity." + m);
    auto it = S().activity.find(m);
    if (it == S().activity.end()) throw std::runtime_error("java.lang.NoSuchMethodError: activity." + m);
    return it->second(args);
}

void AndroidBridge::RegisterStatic(const std::string& c, const std::string& m, Handler h) {
    InstallDefaults();
    S().statics[c + "." + m] = std::move(h);
}
void AndroidBridge::RegisterActivity(const std::string& m, Handler h) {
    InstallDefaults();
    S().activity[m] = std::move(h);
}
const std::vector<std::string>& AndroidBridge::Calls() { return S().calls; }
void AndroidBridge::ClearCalls() { S().calls.clear(); }
void AndroidBridge::ResetHandlers() {
    S().statics.clear();
    S().activity.clear();
    S().defaults = false;
    InstallDefaults();
}

}  // namespace engine
