#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include <rapidjson/document.h>

namespace engine {

// Deepest nesting of arrays and objects a JSON text from outside may have. Real
// replies, indexes and descriptions stay far below it.
inline constexpr size_t kJsonMaxDepth = 512;

// Parses the whole of `text` into `doc` with an iterative parser, so hostile input
// cannot exhaust the stack, refusing nesting deeper than `maxDepth` and any byte after
// the value. Returns an empty string on success, else a one-line reason with the byte
// offset ("nesting deeper than 512 levels at offset 512"); on failure `doc` is null.
std::string ParseJson(std::string_view text, rapidjson::Document& doc, size_t maxDepth = kJsonMaxDepth);

// ": " and the reason for a message that names what failed to parse; empty when there is none.
inline std::string JsonReason(const std::string& error) { return error.empty() ? std::string() : ": " + error; }

}  // namespace engine
