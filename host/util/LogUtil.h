#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "host/util/StringFormat.h"
#include "platform/math/Color.h"

namespace engine { class Object; }

namespace Corvina {

// The host's logging, gated by three switches that Lua may change at any time.
// Error lines reach crash reporting through the engine log hook.
class LogUtil {
public:
    static inline bool enableLog = false;
    static inline bool enableWarn = false;
    static inline bool enableError = true;

    static void Log(std::string_view text);
    static void Warn(std::string_view text);
    static void Error(std::string_view text);
    static void LogObject(std::string_view text, const engine::Object* context);
    static void WarnObject(std::string_view text, const engine::Object* context);
    static void ErrorObject(std::string_view text, const engine::Object* context);
    template <class... A> static void LogFormat(std::string_view f, const A&... a) { if (enableLog) Log(Format(f, a...)); }
    template <class... A> static void WarnFormat(std::string_view f, const A&... a) { if (enableWarn) Warn(Format(f, a...)); }
    template <class... A> static void ErrorFormat(std::string_view f, const A&... a) { if (enableError) Error(Format(f, a...)); }
    // Two error lines (log, then the current stack trace) when cond is false, whatever the switches.
    static void Assert(bool cond, std::string_view log);
    // "<color=#RRGGBB>str</color>", alpha dropped.
    static std::string CombineColor(std::string_view str, const engine::Color& color);
};

}  // namespace Corvina
