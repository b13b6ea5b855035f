#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace packed_lua_bench {

// build/bench-data/packed_lua, created on first use.
std::filesystem::path DataDir();
// Runs argv (searched on PATH) with stdout to /dev/null; true when it exits with 0.
bool RunQuiet(const std::vector<std::string>& argv);

}  // namespace packed_lua_bench
