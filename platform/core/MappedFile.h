#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace engine {

// A whole file mapped read-only and read in at once. Usage:
//   MappedFile f; if (f.Open(path)) Use(f.bytes());
// Its bytes cost no copy and no fresh memory (they are the file's cached pages), and
// they stay as they were for the object's life when the file is renamed over or
// removed meanwhile, which is how the host replaces files. A file cut short in place
// by someone else would make reads past its new end fault.
class MappedFile {
public:
    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    MappedFile(MappedFile&& o) noexcept;
    MappedFile& operator=(MappedFile&& o) noexcept;
    ~MappedFile();

    // Maps path in place of any file mapped before; false (errno kept, nothing mapped)
    // when it can't be opened, is no regular file or can't be mapped. An empty file
    // maps to no bytes.
    bool Open(const std::string& path);
    // The file's bytes; valid until the object is closed, reopened or destroyed.
    std::span<const uint8_t> bytes() const { return {static_cast<const uint8_t*>(map_), size_}; }

private:
    void Close();

    void* map_ = nullptr;  // the mapping, null when nothing or an empty file is mapped
    size_t size_ = 0;
};

}  // namespace engine
