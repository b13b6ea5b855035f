#pragma once
#include <string>
#include <string_view>

namespace engine {

// Writes data to a temporary file beside path and renames it into place, so a crash
// leaves either the old file or the new one. With durable, the data is also flushed
// to the disk before the rename (power loss); files whose digest is checked on every
// use can skip that. Returns false (errno kept) on failure.
bool WriteFileAtomic(const std::string& path, std::string_view data, bool durable = true);
// Reads a whole file; false when it can't be opened or read.
bool ReadWholeFile(const std::string& path, std::string& out);

}  // namespace engine
