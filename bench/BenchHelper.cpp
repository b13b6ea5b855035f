// corvina-bench-helper: the host's own code run as a fresh process, so a benchmark
// can set it beside a peer's command line the way a user would run both.
//   corvina-bench-helper md5 FILE    prints SecurityUtil::Md5File of FILE
//   corvina-bench-helper lzma FILE   decodes the LZMA-alone FILE in memory
//                                    (LzmaUtil::DecompressBytes) and prints the decoded
//                                    size, the resident bytes before decoding and the
//                                    peak resident bytes after it
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "host/util/LzmaUtil.h"
#include "host/util/SecurityUtil.h"
#include "platform/core/AtomicFile.h"

namespace {

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
long long StatusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') return std::stoll(line.substr(n + 1)) * 1024;
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: corvina-bench-helper md5|lzma FILE\n");
        return 2;
    }
    const std::string mode = argv[1], path = argv[2];
    try {
        if (mode == "md5") {
            std::printf("%s\n", Corvina::SecurityUtil::Md5File(path).c_str());
            return 0;
        }
        if (mode == "lzma") {
            std::vector<uint8_t> in;
            if (!engine::ReadWholeFile(path, in)) return 1;
            // The peak is measured from here: forget what start-up and the read cost.
            std::ofstream("/proc/self/clear_refs") << "5";
            const long long before = StatusBytes("VmRSS");
            auto out = Corvina::LzmaUtil::DecompressBytes(in);
            if (!out) return 1;
            std::printf("%zu %lld %lld\n", out->size(), before, StatusBytes("VmHWM"));
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "corvina-bench-helper: %s\n", e.what());
        return 1;
    }
    return 2;
}
