#pragma once
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Object;

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// The engine log: every line goes to the console sink and to the message hooks.
class Debug {
public:
    using Hook = std::function<void(const std::string& condition, const std::string& stackTrace, LogType type)>;

    static void Log(std::string_view msg, const Object* context = nullptr);
    static void LogWarning(std::string_view msg, const Object* context = nullptr);
    static void LogError(std::string_view msg, const Object* context = nullptr);
    static void LogAssertion(std::string_view msg, const Object* context = nullptr);
    static void LogException(const std::exception& e, const Object* context = nullptr);
    // An information line a script printed: the console shows it down to the
    // warning level, so a developer sees the game's prints without asking for info.
    static void Print(std::string_view msg);
    static void Write(LogType type, std::string_view msg, const Object* context = nullptr);

    // Adds a message hook (the engine's log-message-received event). Returns its id.
    static int AddHook(Hook hook);
    static void RemoveHook(int id);
    static int HookCount();

    // The current stack trace as text (the Lua traceback when Lua is running).
    static std::string StackTrace();
    // Installs who answers StackTrace (the Lua binding does).
    static void SetStackTraceProvider(std::function<std::string()> provider);

    // Console sink: lines at or above this severity are printed to stderr.
    // 0 = everything, 1 = warnings and errors, 2 = errors only, 3 = nothing.
    static void SetConsoleLevel(int level);
    static int ConsoleLevel();

private:
    // Write with the severity the console filter applies.
    static void Write(LogType type, std::string_view msg, const Object* context, int consoleSeverity);
};

}  // namespace engine
