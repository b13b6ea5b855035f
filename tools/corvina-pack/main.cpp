// corvina-pack: writes the content formats the host reads. One subcommand per format;
// each lives in its own file and is listed here.
#include <cstdio>
#include <cstring>

#include "tools/corvina-pack/Commands.h"

namespace {

struct Command {
    const char* name;
    int (*run)(int argc, char** argv);
    const char* usage;
};

constexpr Command kCommands[] = {
    {"lua", pack::PackLua, "lua SRC_DIR OUT.ab      pack every .lua file under SRC_DIR into a packed Lua bundle"},
    {"bundles", pack::PackBundles, "bundles SRC OUT_DIR   asset bundles, manifests, indexes and file lists from a description"},
    {"content", pack::PackContent, "content SAMPLE_DIR OUT_DIR  the application package and the content site of a game"},
};

int Usage() {
    std::fprintf(stderr, "usage: corvina-pack COMMAND ARGS...\n");
    for (const Command& c : kCommands) std::fprintf(stderr, "  %s\n", c.usage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    for (const Command& c : kCommands)
        if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 1, argv + 1);
    std::fprintf(stderr, "corvina-pack: unknown command %s\n", argv[1]);
    return Usage();
}
