/*
 * Sends a log line to stderr if its severity reaches the console level, and then to the registered
 * hooks. The public logging calls all end in the private Write, which takes the console severity
 * apart from the type. Hooks, stack trace provider, console level and nesting depth sit in one
 * static LogState, built on first use.
 */
#include "platform/core/Debug.h"

#include <cstdio>
#include <map>
#include <vector>

#include "platform/core/Object.h"

namespace engine {

namespace {
struct LogState {
    std::map<int, Debug::Hook> hooks;
    int nextId = 1;
    std::function<std::string()> stack;
    int consoleLevel = 1;
    int depth = 0;
};
LogState& S() {
    static LogState s;
    return s;
}
// Ranks types for the console filter, since the enum's own values aren't in order of severity:
// Error is 0 there but 2 here.
int Severity(LogType t) {
    switch (t) {
        case LogType::Log: return 0;
        case LogType::Warning: return 1;
        default: return 2;
    }
}
const char* Tag(LogType t) {
    switch (t) {
        case LogType::Log: return "info";
        case LogType::Warning: return "warn";
        case LogType::Error: return "error";
        case LogType::Assert: return "assert";
        case LogType::Exception: return "exception";
    }
    return "?";
}
}  // namespace

void Debug::Log(std::string_view m, const Object* c) { Write(LogType::Log, m, c); }
void Debug::LogWarning(std::string_view m, const Object* c) { Write(LogType::Warning, m, c); }
void Debug::LogError(std::string_view m, const Object* c) { Write(LogType::Error, m, c); }
void Debug::LogAssertion(std::string_view m, const Object* c) { Write(LogType::Assert, m, c); }
void Debug::LogException(const std::exception& e, const Object* c) { Write(LogType::Exception, e.what(), c); }

// Hooks still see LogType::Log and the tag stays info, but severity 1 passes the default console
// level of 1, where Log's 0 doesn't.
void Debug::Print(std::string_view m) { Write(LogType::Log, m, nullptr, Severity(LogType::Warning)); }

void Debug::Write(LogType type, std::string_view msg, const Object* context) { Write(type, msg, context, Severity(type)); }

void Debug::Write(LogType type, std::string_view msg, const Object* context, int consoleSeverity) {
    LogState& s = S();
    std::string line(msg);
    if (consoleSeverity >= s.consoleLevel) {
        if (context && !context->name.empty())
            std::fprintf(stderr, "[%s] %s (%s)\n", Tag(type), line.c_str(), context->name.c_str());
        else
            std::fprintf(stderr, "[%s] %s\n", Tag(type), line.c_str());
    }
    // A hook that logs must not feed itself forever.
    if (s.depth > 2) return;
    // Raised before StackTrace, so a provider that logs counts as nested too. Depths 0, 1 and 2
    // reach the hooks; a write nested one deeper stops at the console.
    ++s.depth;
    std::string trace = (type == LogType::Log) ? std::string() : StackTrace();
    // A copy, because a hook may add or remove hooks while it runs.
    std::vector<Hook> hooks;
    for (auto& [id, h] : s.hooks) hooks.push_back(h);
    for (auto& h : hooks) {
        try {
            h(line, trace, type);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "[error] log hook threw: %s\n", e.what());
        }
    }
    --s.depth;
}

int Debug::AddHook(Hook hook) {
    // Ids aren't reused, so a late RemoveHook with an old id can't remove another hook.
    int id = S().nextId++;
    S().hooks[id] = std::move(hook);
    return id;
}
void Debug::RemoveHook(int id) { S().hooks.erase(id); }
int Debug::HookCount() { return static_cast<int>(S().hooks.size()); }

std::string Debug::StackTrace() {
    auto& p = S().stack;
    return p ? p() : std::string();
}
void Debug::SetStackTraceProvider(std::function<std::string()> provider) { S().stack = std::move(provider); }
void Debug::SetConsoleLevel(int level) { S().consoleLevel = level; }
int Debug::ConsoleLevel() { return S().consoleLevel; }

}  // namespace engine
