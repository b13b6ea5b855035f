#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Corvina {

// The reusable report object for captured log lines: message and stack trace come
// from the line, and Lua error text is split at the Lua traceback marker.
class CustomException : public std::runtime_error {
public:
    static inline const std::string SPLITSTR = "stack traceback:";

    CustomException() : std::runtime_error("") {}
    explicit CustomException(const std::string& message) : std::runtime_error(message) {}

    // _message when set, else the base message.
    std::string Message() const { return _message ? *_message : std::string(std::runtime_error::what()); }
    // _stackTrace when set, else the base stack trace (none here).
    std::string StackTrace() const { return _stackTrace.value_or(""); }
    const char* what() const noexcept override { return _message ? _message->c_str() : std::runtime_error::what(); }

    // Splits message; when it held no Lua traceback, takes stackTrace as the trace.
    void SetMessageAndStackTrace(std::string_view message, std::string_view stackTrace);
    // Clears both; then the first part before the marker becomes the message and
    // the second the stack trace (further parts are dropped; nothing is trimmed).
    void SplitluaException(std::string_view text);

    const std::optional<std::string>& message() const { return _message; }
    const std::optional<std::string>& stackTrace() const { return _stackTrace; }

private:
    std::optional<std::string> _message;     // from the log line
    std::optional<std::string> _stackTrace;  // the Lua traceback or the engine's trace
};

}  // namespace Corvina
