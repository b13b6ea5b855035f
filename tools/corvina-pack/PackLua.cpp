/*
 * Implements the lua subcommand in three steps, collect, pack and write, and turns an exception or
 * a failed write into a message and exit code 1.
 */
#include <cstdio>
#include <exception>
#include <string>

#include "platform/core/AtomicFile.h"
#include "tools/corvina-pack/Commands.h"
#include "tools/corvina-pack/PackedLuaWriter.h"

namespace pack {

int PackLua(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: corvina-pack lua SRC_DIR OUT.ab\n");
        return 2;
    }
    const std::string out = argv[2];
    try {
        std::vector<LuaSource> files = CollectLuaSources(argv[1]);
        std::string bundle = WritePackedLua(files);
        // Nothing is written until packing has succeeded, so an exception above leaves an existing
        // bundle as it was.
        if (!engine::WriteFileAtomic(out, bundle)) {
            std::perror(("corvina-pack lua: cannot write " + out).c_str());
            return 1;
        }
        std::printf("%s: %zu Lua files, %zu bytes\n", out.c_str(), files.size(), bundle.size());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "corvina-pack lua: %s\n", e.what());
        return 1;
    }
}

}  // namespace pack
