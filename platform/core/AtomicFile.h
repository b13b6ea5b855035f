#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Writes data to a temporary file beside path and renames it into place, so a crash
// leaves either the old file or the new one. With durable, the data is also flushed
// to the disk before the rename (power loss); files whose digest is checked on every
// use can skip that. Returns false (errno kept) on failure.
bool WriteFileAtomic(const std::string& path, std::string_view data, bool durable = true);
// Removes the temporary files ("<name>.tmp<pid>") that writes of processes no longer
// running left in dir when they were killed. Returns how many it removed.
int RemoveStaleAtomicTemporaries(const std::string& dir);
// Reads a whole file into out with one read sized by the file (a file that grows
// meanwhile is read to its end); false (errno kept, out unspecified) when it can't
// be opened or read, or is a directory.
bool ReadWholeFile(const std::string& path, std::string& out);
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out);

}  // namespace engine
