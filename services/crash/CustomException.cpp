/*
 * Cuts a log text at the Lua traceback marker into message and trace, and falls back to the
 * engine's trace only when the text has none.
 */
#include "services/crash/CustomException.h"

#include <vector>

namespace Corvina {

void CustomException::SplitluaException(std::string_view text) {
    _message.reset();
    _stackTrace.reset();
    // The marker holds no pattern characters, so a plain search splits as a pattern would.
    std::vector<std::string_view> parts;
    size_t from = 0;
    for (;;) {
        size_t at = text.find(SPLITSTR, from);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(from));
            break;
        }
        parts.push_back(text.substr(from, at - from));
        from = at + SPLITSTR.size();
    }
    if (!parts.empty()) _message = std::string(parts[0]);
    if (parts.size() >= 2) _stackTrace = std::string(parts[1]);
}

void CustomException::SetMessageAndStackTrace(std::string_view message, std::string_view stackTrace) {
    SplitluaException(message);
    // Asks whether a trace was set, not whether it has text: "m stack traceback:" sets an empty
    // one, which is kept.
    if (!_stackTrace) _stackTrace = std::string(stackTrace);
}

}  // namespace Corvina
