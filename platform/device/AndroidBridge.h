#pragma once
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// A Java-side object the bridge made (by NewObject), referenced by its id.
struct AndroidObjectRef {
    long long id = 0;
    bool operator==(const AndroidObjectRef&) const = default;
};
// A Java long[].
using AndroidLongArray = std::vector<long long>;

// A value crossing the bridge to Android classes: null, boolean, int, long, double,
// String, an object reference, long[].
using AndroidValue =
    std::variant<std::monostate, bool, int, long long, double, std::string, AndroidObjectRef, AndroidLongArray>;

// One call across the bridge with its typed arguments, in call order.
struct AndroidCall {
    enum class Kind { Static, Activity, New, Instance, Release };
    Kind kind = Kind::Static;
    std::string className;  // the class (of the object, for New, Instance and Release)
    std::string method;     // empty for New and Release
    long long objectId = 0; // New (the object made), Instance, Release
    std::vector<AndroidValue> args;
};

// A Java-side object as the bridge keeps it: what its setters stored and, for a
// java.util.ArrayList, its elements.
struct AndroidObjectState {
    std::string className;
    std::map<std::string, AndroidValue> fields;
    std::vector<AndroidValue> elements;
    bool released = false;  // the engine's handle on it was released
};

// Stand-in for the engine's bridge to Android classes: static methods of named
// classes, methods of the current activity, objects created on the Java side and
// their instance methods, answered by registered handlers. The game's own classes
// (disk space, native dialog) are answered by default handlers that use this machine
// (statvfs) and record dialog calls; java.util.ArrayList is built in (add, size, get).
// Every call is recorded with its typed arguments. Main thread.
class AndroidBridge {
public:
    using Handler = std::function<AndroidValue(const std::vector<AndroidValue>&)>;
    using InstanceHandler = std::function<AndroidValue(AndroidObjectState& self, const std::vector<AndroidValue>& args)>;

    // Calls className.method(args); throws std::runtime_error when no such class or method.
    static AndroidValue CallStatic(const std::string& className, const std::string& method,
                                   const std::vector<AndroidValue>& args = {});
    // Calls method on the current activity.
    static AndroidValue CallActivity(const std::string& method, const std::vector<AndroidValue>& args = {});
    // True when className can be found (it has a handler or is constructible).
    static bool HasClass(const std::string& className);
    // Creates a className object; throws std::runtime_error when the class cannot be found.
    static AndroidObjectRef NewObject(const std::string& className, const std::vector<AndroidValue>& args = {});
    // Calls method on the object; throws std::runtime_error for an unknown object or method,
    // or one whose handle was released.
    static AndroidValue CallInstance(AndroidObjectRef self, const std::string& method,
                                     const std::vector<AndroidValue>& args = {});
    // Releases the engine's handle on the object (the Java side keeps what refers to it).
    static void Release(AndroidObjectRef self);
    // The object's state, or null for an unknown id. Valid until the handlers are reset.
    static const AndroidObjectState* Object(AndroidObjectRef self);

    static void RegisterStatic(const std::string& className, const std::string& method, Handler h);
    static void RegisterActivity(const std::string& method, Handler h);
    // Makes className constructible (with no handlers yet).
    static void RegisterClass(const std::string& className);
    // Makes className constructible and answers method on its objects.
    static void RegisterInstance(const std::string& className, const std::string& method, InstanceHandler h);

    // Every call made so far, as "Class.method" (activity calls as "activity.method").
    static const std::vector<std::string>& Calls();
    // Every call made so far, with its typed arguments.
    static const std::vector<AndroidCall>& TypedCalls();
    static void ClearCalls();
    // Restores the default handlers and forgets the objects and registered classes.
    static void ResetHandlers();

    // "null", "boolean:true", "int:5", "long:5", "double:0.5", "String:text",
    // "long[]:[1,2]", "object:java.util.ArrayList#3".
    static std::string Describe(const AndroidValue& v);
    static std::vector<std::string> Describe(const std::vector<AndroidValue>& args);
};

}  // namespace engine
