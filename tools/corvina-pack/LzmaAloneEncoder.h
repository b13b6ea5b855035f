#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pack {

// An LZMA-alone stream of data with its real size in the header (readers use it
// as a hint) followed by liblzma's end marker. The dictionary is trimmed to the data
// so that small streams decode without a large dictionary. Throws std::runtime_error.
std::string LzmaAloneEncode(std::string_view data, uint32_t preset = 6);

}  // namespace pack
