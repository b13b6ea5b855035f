// Arbitrary bytes as a packed Lua bundle: construction either fails with PackedLuaError
// or yields a loader whose every listed module loads or reports nothing.
#include <cstddef>
#include <cstdint>

#include "host/lua/PackedLuaLoader.h"
#include "platform/core/Debug.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::Debug::SetConsoleLevel(3), true);
    (void)quiet;
    try {
        Corvina::PackedLuaLoader loader(std::vector<uint8_t>(data, data + size));
        for (const auto& [path, info] : loader.luaInfoDict()) {
            std::string name = path.substr(0, path.size() >= 4 ? path.size() - 4 : 0);
            (void)loader.LoadLuaFile(name);
        }
    } catch (const Corvina::PackedLuaError&) {
    }
    return 0;
}
