/*
 * Fills numbered placeholders in a single left-to-right scan and turns doubles into text for use
 * as arguments. Inserted arguments are not scanned again, so braces inside them stay as they are.
 */
#include "host/util/StringFormat.h"

#include <cmath>
#include <cstdio>

namespace Corvina {

std::string FormatComposite(std::string_view f, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(f.size() + 16);
    for (size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        if (c == '{' && i + 1 < f.size() && f[i + 1] == '{') { out += '{'; ++i; continue; }
        if (c == '}' && i + 1 < f.size() && f[i + 1] == '}') { out += '}'; ++i; continue; }
        if (c == '{') {
            size_t close = f.find('}', i);
            if (close != std::string_view::npos) {
                std::string_view inner = f.substr(i + 1, close - i - 1);
                size_t colon = inner.find_first_of(":,");
                std::string_view num = inner.substr(0, colon);
                // Allowing at most five digits keeps idx from overflowing; a longer number is
                // treated as plain text.
                bool digits = !num.empty() && num.size() < 6;
                size_t idx = 0;
                for (char d : num) {
                    if (d < '0' || d > '9') { digits = false; break; }
                    idx = idx * 10 + static_cast<size_t>(d - '0');
                }
                // When this fails, only the '{' is copied and the scan goes on behind it, so "{1}"
                // with one argument comes out unchanged.
                if (digits && idx < args.size()) {
                    out += args[idx];
                    i = close;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

namespace detail {
std::string ToText(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    // Whole values print without a fraction, 3.0 as "3"; the bound keeps the cast within the range
    // of long long.
    if (d == std::trunc(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return buf;
}
}  // namespace detail

}  // namespace Corvina
