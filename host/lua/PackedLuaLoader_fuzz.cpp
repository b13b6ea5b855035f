// Fuzzer bytes as a packed Lua bundle. Byte 0 even: the rest as it is. Odd: the rest
// is [u16 index length][index JSON][body], the index packed with LZMA by us so the
// fuzzer reaches the index parser. Construction fails with PackedLuaError or yields
// a loader whose every listed module loads or reports nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/lua/PackedLuaFormat.h"
#include "host/lua/PackedLuaLoader.h"
#include "platform/core/Debug.h"
#include "tools/corvina-pack/LzmaAloneEncoder.h"
#include "tools/corvina-pack/PackedLuaWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::Debug::SetConsoleLevel(3), true);
    (void)quiet;
    if (size == 0) return 0;
    std::string_view in(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string bundle;
    if (data[0] % 2 == 0) {
        bundle.assign(in);
    } else {
        size_t n = in.size() >= 2 ? (static_cast<uint8_t>(in[0]) | static_cast<uint8_t>(in[1]) << 8) : 0;
        in.remove_prefix(in.size() >= 2 ? 2 : in.size());
        if (n > in.size()) n = in.size();
        std::string index = pack::LzmaAloneEncode(in.substr(0, n), 0);
        bundle = pack::AssemblePackedLua(Corvina::PackedLuaFormat::HeadSizeField(static_cast<int64_t>(index.size())),
                                         index, in.substr(n));
    }
    try {
        Corvina::PackedLuaLoader loader(std::vector<uint8_t>(bundle.begin(), bundle.end()));
        for (const auto& [path, info] : loader.luaInfoDict()) {
            std::string name = path.substr(0, path.size() >= 4 ? path.size() - 4 : 0);
            (void)loader.LoadLuaFile(name);
        }
    } catch (const Corvina::PackedLuaError&) {
    }
    return 0;
}
