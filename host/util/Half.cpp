/*
 * Implements comparison and text output for Half by way of its bit equality and its conversion to
 * float.
 */
#include "host/util/Half.h"

#include <charconv>
#include <stdexcept>

namespace Extensions {

int Half::CompareTo(Half other) const {
    if (Value == other.Value) return 0;
    return float(*this) > float(other) ? 1 : -1;
}

int Half::CompareTo(const std::any& obj) const {
    if (!obj.has_value()) throw std::invalid_argument("Half.CompareTo: null object");
    return CompareTo(std::any_cast<Half>(obj));
}

std::string Half::ToString() const {
    char buf[32];
    // The shortest form of a float needs far fewer than 32 characters, so the text fits.
    const auto r = std::to_chars(buf, buf + sizeof buf, float(*this));
    return std::string(buf, r.ptr);
}

std::string Half::ToString(std::string_view, const void*) const { return ToString(); }

}  // namespace Extensions
