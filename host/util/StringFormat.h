#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Corvina {

// Composite formatting as the host's log and URL formats use it: "{0}", "{1}", ...
// replaced by the arguments; "{{" and "}}" are literal braces; a placeholder without
// an argument is kept as written. Format specifiers after ':' are ignored.
std::string FormatComposite(std::string_view format, const std::vector<std::string>& args);

namespace detail {
inline std::string ToText(const std::string& s) { return s; }
inline std::string ToText(std::string_view s) { return std::string(s); }
inline std::string ToText(const char* s) { return s ? s : ""; }
inline std::string ToText(bool b) { return b ? "True" : "False"; }
std::string ToText(double d);
inline std::string ToText(float f) { return ToText(static_cast<double>(f)); }
template <class T>
std::string ToText(T v) requires std::is_integral_v<T> { return std::to_string(v); }
}  // namespace detail

template <class... A>
std::string Format(std::string_view format, const A&... args) {
    return FormatComposite(format, {detail::ToText(args)...});
}

}  // namespace Corvina
