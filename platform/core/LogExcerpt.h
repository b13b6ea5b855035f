#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// How much of a body from outside a log line shows.
inline constexpr size_t kLogExcerptBytes = 4096;

// The first `limit` bytes of text for a log line, followed by how many were left out.
inline std::string LogExcerpt(std::string_view text, size_t limit = kLogExcerptBytes) {
    if (text.size() <= limit) return std::string(text);
    return std::string(text.substr(0, limit)) + "... (" + std::to_string(text.size() - limit) + " more bytes)";
}

}  // namespace engine
