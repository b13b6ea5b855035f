#pragma once

#include <cstddef>
#include <string>

// File access for the modules' load/dump functions.
namespace lua::modules {

// Reads the whole file into bytes; on failure returns false with a message in error.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

// Writes data to a new temporary file in the same folder and renames it over
// path, so readers see the old or the new content, never a part. On failure
// the temporary file is removed and error says why.
bool WriteFileReplacing(const std::string& path, const char* data, size_t size, std::string& error);

} // namespace lua::modules
