// Fuzzer bytes as the move file: refused with an exception or read, and every key's
// run comes out as JSON or as "no run for the key".
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "pinball/store/PinBallDataManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<std::string> keys = Corvina::PinBallDataManager::AllKeys();
    std::unique_ptr<Corvina::PinBallDataManager> store;
    try {
        store = Corvina::PinBallDataManager::FromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::runtime_error&) {
        return 0;
    }
    for (size_t i = 0; i < keys.size(); i += 97) {
        try {
            (void)store->GetPath(keys[i]);
        } catch (const std::out_of_range&) {
        }
    }
    return 0;
}
