// Fuzzer bytes as the center server's version reply and as the package info: each
// is stored or refused with std::runtime_error, never more.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "host/boot/CheckVersionCLoadingState.h"
#include "host/boot/GameLoadMgr.h"
#include "host/boot/GetPackageInfoCLoadingState.h"
#include "host/util/LogUtil.h"
#include "platform/core/Debug.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Corvina::GameLoad;
    static bool quiet = (engine::Debug::SetConsoleLevel(3), Corvina::LogUtil::enableLog = false, true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckVersionCLoadingState check(GameLoadMgr::Me());
    try {
        check.HandleReply(text);
    } catch (const std::runtime_error&) {
    }
    try {
        GetPackageInfoCLoadingState::ParsePackageInfo(text);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
