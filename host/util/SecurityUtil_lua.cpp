/*
 * Binds the digest and XOR functions for Lua, with byte vectors taking the place of spans in the
 * arguments.
 */
#include "host/util/SecurityUtil.h"
#include "platform/lua/Registry.h"

namespace Corvina {

void ExposeSecurityUtil(lua::Registry& r) {
    // Lambdas pick one C++ overload and own the converted arguments during the call. Leaving out
    // size means 0, the full digest.
    r.Class<SecurityUtil>("Corvina.SecurityUtil")
        .Static(
            "Md5File", [](std::string path, int size) { return SecurityUtil::Md5File(path, size); }, lua::Defaults{0})
        .Static(
            "Md5",
            [](std::vector<uint8_t> data, int size) { return SecurityUtil::Md5(std::span<const uint8_t>(data), size); },
            lua::Defaults{0})
        .Static("Xor", [](std::vector<uint8_t> data, std::string key) { return SecurityUtil::Xor(data, key); })
        .Static("XorFile",
                [](std::string src, std::string dst, std::string key) { SecurityUtil::XorFile(src, dst, key); });
}

}  // namespace Corvina
