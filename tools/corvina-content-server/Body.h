#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace contentserver {

// The bytes of one reply, read in pieces so large files are never held in memory.
class Body {
public:
    virtual ~Body() = default;
    // Total number of bytes.
    virtual uint64_t size() const = 0;
    // Copies up to n bytes starting at offset into out. Returns the count copied
    // (0 at the end), or -1 on a read error. Safe to call from several threads.
    virtual int64_t Read(uint64_t offset, char* out, size_t n) const = 0;
};

// A body over an in-memory string.
std::shared_ptr<const Body> MakeStringBody(std::string bytes);

// A body over a regular file, or null when it cannot be opened.
std::shared_ptr<const Body> OpenFileBody(const std::filesystem::path& file);

}  // namespace contentserver
