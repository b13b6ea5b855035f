/*
 * Answers calls to Android classes inside the process, from tables of handlers keyed by
 * "Class.method" or, for the activity, by bare method name. One static State holds the tables, the
 * objects and two call logs. A call first makes sure the default handlers exist, then logs itself,
 * and only then looks up its handler, so calls to missing methods still show in the logs. Objects
 * are handed out as ids into a map; releasing one marks its state and keeps it, so references held
 * elsewhere still resolve.
 */
#include "platform/device/AndroidBridge.h"

#include <sys/statvfs.h>

#include <cstdio>
#include <set>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"

namespace engine {

namespace {
constexpr const char* kDiskUtils = "com.corvina.free.slots.casino.gp.DiskUtils";
constexpr const char* kPopup = "com.corvina.free.slots.casino.gp.PopupManager";
constexpr const char* kArrayList = "java.util.ArrayList";

struct State {
    std::map<std::string, AndroidBridge::Handler> statics;
    std::map<std::string, AndroidBridge::Handler> activity;
    std::map<std::string, AndroidBridge::InstanceHandler> instance;  // "Class.method"
    std::set<std::string> classes;                                   // constructible
    std::map<long long, AndroidObjectState> objects;
    // Ids start at 1 because 0 means no object. ResetHandlers does not rewind the counter, so a
    // reference from before a reset cannot match an object made after it.
    long long nextObject = 1;
    std::vector<std::string> calls;
    std::vector<AndroidCall> typed;
    bool defaults = false;
};
// Built on first use, so it is ready even if a handler is registered during static initialisation
// elsewhere.
State& S() {
    static State s;
    return s;
}

// Megabytes, as the game's DiskUtils class reports them.
int SpaceMb(const std::string& path, int which) {
    struct statvfs v{};
    // An empty path measures the current directory.
    if (statvfs(path.empty() ? "." : path.c_str(), &v) != 0) throw std::runtime_error("statvfs failed for " + path);
    // The block counts are in units of f_frsize; f_bsize is used only when that is zero.
    unsigned long long bs = v.f_frsize ? v.f_frsize : v.f_bsize;
    unsigned long long avail = v.f_bavail * bs, total = v.f_blocks * bs, freeAll = v.f_bfree * bs;
    // 0 gives the space open to ordinary users, 1 the total, and other values the used space. Used
    // space is taken from f_bfree, which includes blocks reserved for root, so available plus used
    // can be less than the total.
    unsigned long long r = which == 0 ? avail : which == 1 ? total : total - freeAll;
    unsigned long long mb = r / (1024ull * 1024ull);
    // The result travels as a Java int, so larger sizes are capped at its maximum. The division
    // above rounds down: 1,572,864 bytes report 1.
    return mb > 2147483647ull ? 2147483647 : static_cast<int>(mb);
}
// A string first argument is returned as it is, even when empty; with no arguments the persistent
// data folder is used.
std::string PathArg(const std::vector<AndroidValue>& a) {
    if (!a.empty()) {
        if (auto* s = std::get_if<std::string>(&a[0])) return *s;
        if (auto* b = std::get_if<bool>(&a[0])) return *b ? Application::persistentDataPath() : Application::persistentDataPath();
    }
    return Application::persistentDataPath();
}

void InstallArrayList(State& s) {
    s.classes.insert(kArrayList);
    const std::string l = kArrayList;
    s.instance[l + ".add"] = [](AndroidObjectState& self, const std::vector<AndroidValue>& a) -> AndroidValue {
        // Only the one-argument form is answered; the Java overload that inserts at an index ends
        // here too.
        if (a.size() != 1) throw std::runtime_error("java.lang.NoSuchMethodError: java.util.ArrayList.add");
        self.elements.push_back(a[0]);
        return true;
    };
    s.instance[l + ".size"] = [](AndroidObjectState& self, const std::vector<AndroidValue>&) -> AndroidValue {
        return static_cast<int>(self.elements.size());
    };
    s.instance[l + ".get"] = [](AndroidObjectState& self, const std::vector<AndroidValue>& a) -> AndroidValue {
        // The index must arrive as an int. A long, a missing index or a second argument leaves the
        // pointer null and raises the same error as an index out of range.
        const int* i = a.size() == 1 ? std::get_if<int>(&a[0]) : nullptr;
        if (!i || *i < 0 || static_cast<size_t>(*i) >= self.elements.size())
            throw std::runtime_error("java.lang.IndexOutOfBoundsException");
        return self.elements[*i];
    };
}

void InstallDefaults() {
    State& s = S();
    // Installing once matters: a second pass would overwrite handlers that were registered over
    // the defaults.
    if (s.defaults) return;
    s.defaults = true;
    std::string d = kDiskUtils;
    const char* names[3][2] = {{"availableSpace", "availableSpaceS"}, {"totalSpace", "totalSpaceS"}, {"busySpace", "busySpaceS"}};
    // The row number doubles as the selector of SpaceMb, and both names in a row share its
    // meaning. It is captured by value because the handlers outlive the loop.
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
    InstallArrayList(s);
}

// Adds to the typed log only; callers push to the plain "Class.method" log themselves. An id of 0
// marks a call with no object, including a failed creation.
void Record(AndroidCall::Kind kind, const std::string& cls, const std::string& method, long long id,
            const std::vector<AndroidValue>& args) {
    S().typed.push_back({kind, cls, method, id, args});
}
}  // namespace

AndroidValue AndroidBridge::CallStatic(const std::string& c, const std::string& m, const std::vector<AndroidValue>& args) {
    InstallDefaults();
    std::string key = c + "." + m;
    S().calls.push_back(key);
    Record(AndroidCall::Kind::Static, c, m, 0, args);
    auto it = S().statics.find(key);
    if (it == S().statics.end()) throw std::runtime_error("java.lang.NoSuchMethodError: " + key);
    // The handler runs in place inside the map, so it must not replace itself or call
    // ResetHandlers while running.
    return it->second(args);
}

AndroidValue AndroidBridge::CallActivity(const std::string& m, const std::vector<AndroidValue>& args) {
    InstallDefaults();
    // The "activity." prefix exists only in the log and the error text; the table is keyed by the
    // bare method name.
    S().calls.push_back("activity." + m);
    Record(AndroidCall::Kind::Activity, "activity", m, 0, args);
    auto it = S().activity.find(m);
    if (it == S().activity.end()) throw std::runtime_error("java.lang.NoSuchMethodError: activity." + m);
    return it->second(args);
}

bool AndroidBridge::HasClass(const std::string& className) {
    InstallDefaults();
    if (S().classes.count(className)) return true;
    const std::string prefix = className + ".";
    // Keys are sorted, so if any starts with the prefix, the first key not below it does. The
    // trailing dot keeps similar names apart: looking for "a.Tool." lands on "a.Tools.ping", which
    // fails the comparison.
    auto it = S().statics.lower_bound(prefix);
    return it != S().statics.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

AndroidObjectRef AndroidBridge::NewObject(const std::string& className, const std::vector<AndroidValue>& args) {
    InstallDefaults();
    if (!S().classes.count(className)) {
        // A failed creation enters the typed log with id 0 but not the plain log.
        Record(AndroidCall::Kind::New, className, "", 0, args);
        throw std::runtime_error("java.lang.ClassNotFoundException: " + className);
    }
    AndroidObjectRef ref{S().nextObject++};
    // Indexing the map creates the state with no fields or elements. Constructor arguments are
    // only logged; nothing here applies them to the object.
    S().objects[ref.id].className = className;
    S().calls.push_back(className + ".<init>");
    Record(AndroidCall::Kind::New, className, "", ref.id, args);
    return ref;
}

AndroidValue AndroidBridge::CallInstance(AndroidObjectRef self, const std::string& method,
                                         const std::vector<AndroidValue>& args) {
    InstallDefaults();
    auto obj = S().objects.find(self.id);
    // An unknown id throws before anything is logged, as there is no class name to log it under.
    if (obj == S().objects.end()) throw std::runtime_error("java.lang.NullPointerException: no object #" + std::to_string(self.id));
    const std::string key = obj->second.className + "." + method;
    S().calls.push_back(key);
    Record(AndroidCall::Kind::Instance, obj->second.className, method, self.id, args);
    // Checked after logging, so an attempt to use a released object remains visible in both logs.
    if (obj->second.released) throw std::runtime_error("java.lang.IllegalStateException: released object " + key);
    auto it = S().instance.find(key);
    if (it == S().instance.end()) throw std::runtime_error("java.lang.NoSuchMethodError: " + key);
    // The handler receives the stored state by reference, so what it writes is what Object() shows
    // afterwards.
    return it->second(obj->second, args);
}

// Marks the state instead of erasing it, because a list may still hold a reference to this id. An
// unknown id is ignored and not logged; a known one is logged each time, and only in the typed
// log.
void AndroidBridge::Release(AndroidObjectRef self) {
    auto obj = S().objects.find(self.id);
    if (obj == S().objects.end()) return;
    Record(AndroidCall::Kind::Release, obj->second.className, "", self.id, {});
    obj->second.released = true;
}

const AndroidObjectState* AndroidBridge::Object(AndroidObjectRef self) {
    auto obj = S().objects.find(self.id);
    // Map nodes do not move, so the pointer stays good while further objects are created.
    return obj == S().objects.end() ? nullptr : &obj->second;
}

void AndroidBridge::RegisterStatic(const std::string& c, const std::string& m, Handler h) {
    // Installing the defaults first lets this handler replace a default of the same name;
    // otherwise a later installation would overwrite it.
    InstallDefaults();
    S().statics[c + "." + m] = std::move(h);
}
void AndroidBridge::RegisterActivity(const std::string& m, Handler h) {
    InstallDefaults();
    S().activity[m] = std::move(h);
}
void AndroidBridge::RegisterClass(const std::string& className) {
    InstallDefaults();
    S().classes.insert(className);
}
void AndroidBridge::RegisterInstance(const std::string& className, const std::string& method, InstanceHandler h) {
    InstallDefaults();
    S().classes.insert(className);
    S().instance[className + "." + method] = std::move(h);
}
// Refers to the live log, which keeps growing with later calls and is emptied by ClearCalls.
const std::vector<std::string>& AndroidBridge::Calls() { return S().calls; }
const std::vector<AndroidCall>& AndroidBridge::TypedCalls() { return S().typed; }
void AndroidBridge::ClearCalls() {
    S().calls.clear();
    S().typed.clear();
}
void AndroidBridge::ResetHandlers() {
    S().statics.clear();
    S().activity.clear();
    S().instance.clear();
    S().classes.clear();
    S().objects.clear();
    // Must be cleared before InstallDefaults, which otherwise returns at once and leaves the
    // tables empty. The call logs are not touched here.
    S().defaults = false;
    InstallDefaults();
}

std::string AndroidBridge::Describe(const AndroidValue& v) {
    // One overload per alternative of the variant, so the held type picks the label: 7 gives
    // "int:7" while 7LL gives "long:7".
    struct V {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return std::string("boolean:") + (b ? "true" : "false"); }
        std::string operator()(int i) const { return "int:" + std::to_string(i); }
        std::string operator()(long long l) const { return "long:" + std::to_string(l); }
        std::string operator()(double d) const {
            char buf[40];
            // Seventeen significant digits identify a double exactly: 0.5 prints as 0.5, but 0.1
            // as 0.10000000000000001.
            std::snprintf(buf, sizeof buf, "%.17g", d);
            return std::string("double:") + buf;
        }
        std::string operator()(const std::string& s) const { return "String:" + s; }
        std::string operator()(AndroidObjectRef r) const {
            // The class name is looked up at the time of describing, so a reference from before a
            // reset prints "?" with its id.
            const AndroidObjectState* o = AndroidBridge::Object(r);
            return "object:" + (o ? o->className : std::string("?")) + "#" + std::to_string(r.id);
        }
        std::string operator()(const AndroidLongArray& a) const {
            std::string out = "long[]:[";
            for (size_t i = 0; i < a.size(); ++i) out += (i ? "," : "") + std::to_string(a[i]);
            return out + "]";
        }
    };
    return std::visit(V{}, v);
}

std::vector<std::string> AndroidBridge::Describe(const std::vector<AndroidValue>& args) {
    std::vector<std::string> out;
    out.reserve(args.size());
    for (const auto& a : args) out.push_back(Describe(a));
    return out;
}

}  // namespace engine
