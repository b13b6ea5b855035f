// Fuzzer bytes as a decoded URL path: whatever maps, maps under the root.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/corvina-content-server/SafePath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    // Built once per process and reused for each input; the process id keeps parallel fuzzers out
    // of each other's folders.
    static const fs::path root = [] {
        fs::path r = fs::path("/tmp") / ("safepath-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(r / "root" / "sub");
        std::error_code ec;
        // "out" leads to the parent of root and must be refused, while "in" stays inside and may
        // map.
        fs::create_directory_symlink(r, r / "root" / "out", ec);
        fs::create_directory_symlink("sub", r / "root" / "in", ec);
        return fs::canonical(r / "root");
    }();
    auto p = contentserver::ResolveUnder(root, std::string(reinterpret_cast<const char*>(data), size));
    if (p) {
        std::error_code ec;
        fs::path resolved = fs::weakly_canonical(*p, ec);
        if (ec) return 0;
        auto rel = resolved.lexically_relative(root);
        // A relative path starting with ".." means the result lies outside root.
        if (rel.empty() || *rel.begin() == "..") std::abort();
    }
    return 0;
}
