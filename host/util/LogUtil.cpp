/*
 * Forwards log lines to the engine's debug log when the switch for their level is on, and builds
 * colour-tagged text.
 */
#include "host/util/LogUtil.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Debug.h"

namespace Corvina {

void LogUtil::Log(std::string_view t) { if (enableLog) engine::Debug::Log(t); }
void LogUtil::Warn(std::string_view t) { if (enableWarn) engine::Debug::LogWarning(t); }
void LogUtil::Error(std::string_view t) { if (enableError) engine::Debug::LogError(t); }
void LogUtil::LogObject(std::string_view t, const engine::Object* c) { if (enableLog) engine::Debug::Log(t, c); }
void LogUtil::WarnObject(std::string_view t, const engine::Object* c) { if (enableWarn) engine::Debug::LogWarning(t, c); }
void LogUtil::ErrorObject(std::string_view t, const engine::Object* c) { if (enableError) engine::Debug::LogError(t, c); }

void LogUtil::Assert(bool cond, std::string_view log) {
    // Calls the engine directly rather than Error, which enableError could silence.
    if (cond) return;
    engine::Debug::LogError(log);
    engine::Debug::LogError(engine::Debug::StackTrace());
}

namespace {
int ToByte(float v) {
    // Out-of-range channels clamp; rounding to a byte is ties-to-even.
    float c = v < 0 ? 0 : (v > 1 ? 1 : v);
    // NaN fails both comparisons above and stays NaN, and converting that to int is undefined, so
    // it becomes 0 first.
    if (std::isnan(v)) c = 0;
    return static_cast<int>(std::nearbyint(c * 255.0f));
}
}  // namespace

std::string LogUtil::CombineColor(std::string_view str, const engine::Color& color) {
    // Six hex digits and the terminator take 7 bytes; ToByte's 0 to 255 range keeps each channel
    // at two digits.
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", ToByte(color.r), ToByte(color.g), ToByte(color.b));
    return "<color=#" + std::string(hex) + ">" + std::string(str) + "</color>";
}

}  // namespace Corvina
