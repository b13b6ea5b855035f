#pragma once
#include <filesystem>

namespace packed_lua_bench {

// build/bench-data/packed_lua, created on first use.
std::filesystem::path DataDir();

}  // namespace packed_lua_bench
