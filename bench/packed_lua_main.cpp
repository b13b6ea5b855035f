/*
 * Gives the benchmarks their data directory under the build tree, creating missing directories on
 * each call.
 */
#include "bench/packed_lua_common.h"

namespace packed_lua_bench {

std::filesystem::path DataDir() {
    std::filesystem::path dir = std::filesystem::path(CORVINA_BINARY_DIR) / "bench-data" / "packed_lua";
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace packed_lua_bench
