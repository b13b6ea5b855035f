#pragma once
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// A value crossing the bridge to Android classes.
using AndroidValue = std::variant<std::monostate, bool, int, long long, double, std::string>;

// Stand-in for the engine's bridge to Android classes: static methods of named
// classes and methods of the current activity, answered by registered handlers.
// The game's own classes (disk space, native dialog) are answered by default handlers
// that use this machine (statvfs) and record dialog calls.
class AndroidBridge {
public:
    using Handler = std::function<AndroidValue(const std::vector<AndroidValue>&)>;

    // Calls className.method(args); throws std::runtime_error when no such class or method.
    static AndroidValue CallStatic(const std::string& className, const std::string& method,
                                   const std::vector<AndroidValue>& args = {});
    // Calls method on the current activity.
    static AndroidValue CallActivity(const std::string& method, const std::vector<AndroidValue>& args = {});
    static void RegisterStatic(const std::string& className, const std::string& method, Handler h);
    static void RegisterActivity(const std::string& method, Handler h);
    // Every call made so far, as "Class.method" (activity calls as "activity.method").
    static const std::vector<std::string>& Calls();
    static void ClearCalls();
    // Restores the default handlers.
    static void ResetHandlers();
};

}  // namespace engine
