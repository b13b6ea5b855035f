/*
 * Checks the device helpers against a fake Android activity, a screen size set by hand and the
 * record of opened links.
 */
#include "host/util/DeviceUtil.h"

#include <gtest/gtest.h>

#include "platform/device/AndroidBridge.h"
#include "platform/device/SystemInfo.h"
#include "platform/device/UrlOpener.h"

namespace Corvina {
namespace {

// The cache is a static that nothing resets, so this needs to be the first call in the process
// that gets a path.
TEST(DeviceUtilTest, AndroidPathIsCachedOnlyOnceNonEmpty) {
    std::string answer;
    int asked = 0;
    engine::AndroidBridge::RegisterActivity("getPersistentDataPath", [&](const std::vector<engine::AndroidValue>&) {
        ++asked;
        return engine::AndroidValue(answer);
    });
    EXPECT_EQ(DeviceUtil::GetAndroidReleasePersistentDataPath(), "");
    answer = "/data/user/0/game/files";
    EXPECT_EQ(DeviceUtil::GetAndroidReleasePersistentDataPath(), "/data/user/0/game/files");
    answer = "/elsewhere";
    EXPECT_EQ(DeviceUtil::GetAndroidReleasePersistentDataPath(), "/data/user/0/game/files");
    // The empty answer was asked for again, the second was kept, and the third call never reached
    // the handler.
    EXPECT_EQ(asked, 2);
    // The handler refers to locals of this test, so it must not outlive them.
    engine::AndroidBridge::ResetHandlers();
}

TEST(DeviceUtilTest, RatiosAndUrl) {
    EXPECT_EQ(DeviceUtil::GetDesignWidthHeightRatio(), 1.7777778f);
    engine::Screen::SetSize(2400, 1080);
    EXPECT_FLOAT_EQ(DeviceUtil::GetScreenWidthHeightRatio(), 2400.0f / 1080.0f);
    engine::Screen::SetSize(1920, 1080);
    engine::UrlOpener::Clear();
    DeviceUtil::OpenURL("mailto:help@example.com");
    EXPECT_EQ(engine::UrlOpener::Opened(), (std::vector<std::string>{"mailto:help@example.com"}));
}

}  // namespace
}  // namespace Corvina
