#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace pack {

// One Lua source file of a bundle.
struct LuaSource {
    std::string path;    // key inside the bundle: "/" separators, ".lua" extension
    std::string source;  // the file's bytes
};

// Every regular file ending in ".lua" under dir (recursively), keyed by its path
// relative to dir with "/" separators, sorted by key. Throws std::runtime_error.
std::vector<LuaSource> CollectLuaSources(const std::filesystem::path& dir);

// A packed Lua bundle of files in the order given: scrambled head-size field, LZMA
// index of "path"/"offset"/"size", one LZMA stream per file. Throws std::runtime_error
// when a path repeats or the bundle outgrows the format's 32-bit fields.
std::string WritePackedLua(const std::vector<LuaSource>& files, uint32_t preset = 6);

// The bundle from raw parts (tests build damaged bundles with it): headField (16 bytes,
// already scrambled), the index stream, the concatenated file streams.
std::string AssemblePackedLua(std::string_view headField, std::string_view indexStream, std::string_view body);

}  // namespace pack
