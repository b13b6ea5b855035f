#pragma once
#include <string>
#include <vector>

namespace pack {

// A picture written as text: "palette C R G B A" lines name a character's colour,
// every other non-comment line is one row of pixels (top row first). Returns the PNG
// bytes; throws std::runtime_error for unknown characters or ragged rows.
std::vector<uint8_t> PatternToPng(const std::string& text);

}  // namespace pack
