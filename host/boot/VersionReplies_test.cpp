// Replies from the center server and the package info are outside input: malformed
// ones are refused with a reason and never take the host down.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "host/boot/CheckVersionCLoadingState.h"
#include "host/boot/GameLoadMgr.h"
#include "host/boot/GetPackageInfoCLoadingState.h"
#include "platform/core/Debug.h"

namespace Corvina::GameLoad {
namespace {

std::string Refusal(const std::function<void()>& parse) {
    try {
        parse();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "<accepted>";
}

TEST(VersionReplies, DeepNestingIsRefusedWithItsReason) {
    engine::Debug::SetConsoleLevel(3);
    const std::string deep = "{\"lua\":" + std::string(1000000, '[');
    CheckVersionCLoadingState check(GameLoadMgr::Me());
    EXPECT_EQ(Refusal([&] { check.HandleReply(deep); }),
              "version reply is not a JSON object: nesting deeper than 512 levels at offset 518");
    EXPECT_EQ(Refusal([&] { GetPackageInfoCLoadingState::ParsePackageInfo(deep); }),
              "package info is not a JSON object: nesting deeper than 512 levels at offset 518");
    EXPECT_EQ(Refusal([&] { GetPackageInfoCLoadingState::ParsePackageInfo("[]"); }), "package info is not a JSON object");
    engine::Debug::SetConsoleLevel(0);
}

}  // namespace
}  // namespace Corvina::GameLoad
