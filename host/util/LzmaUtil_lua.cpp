/*
 * Registers the decoders and both development checks as static functions of a Lua class. The
 * byte-taking decoders go through lambdas that own the incoming vector, so the span passed on
 * stays valid until the decoder returns.
 */
#include "host/util/LzmaUtil.h"
#include "platform/lua/Registry.h"

namespace Corvina {

void ExposeLzmaUtil(lua::Registry& r) {
    r.Class<LzmaUtil>("Corvina.LzmaUtil")
        .Static("DecompressFileToString", [](std::string path) { return LzmaUtil::DecompressFileToString(path); })
        .Static("DecompressBytes",
                [](std::vector<uint8_t> raw) { return LzmaUtil::DecompressBytes(std::span<const uint8_t>(raw)); })
        .Static(
            "DecompressBytesToString",
            [](std::vector<uint8_t> raw) { return LzmaUtil::DecompressBytesToString(std::span<const uint8_t>(raw)); })
        .Static("DecompressFileTest", &LzmaUtil::DecompressFileTest)
        .Static("DecompressFileInMemoryTest", &LzmaUtil::DecompressFileInMemoryTest);
}

}  // namespace Corvina
