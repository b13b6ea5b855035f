/*
 * Replaces the Java side with handlers on the Android bridge and checks what the disk helpers send
 * and how they treat the answers. The fixture's handler answers availableSpaceS from the member
 * available and keeps the arguments in lastArgs, so a test sets a figure, calls a helper and
 * inspects the result. Handlers, call log and running mode are global state, which is why the
 * fixture resets or restores them around each test.
 */
#include "host/util/DiskUtil.h"

#include <gtest/gtest.h>

#include "host/util/AppSetting.h"
#include "host/util/LogUtil.h"
#include "platform/core/Debug.h"
#include "platform/device/AndroidBridge.h"

namespace Corvina {
namespace {

using engine::AndroidBridge;
using engine::AndroidValue;
// Must equal the class names DiskUtil passes to the bridge, as handlers are registered under them;
// DiskUtil's own constants are private.
constexpr const char* kDisk = "com.corvina.free.slots.casino.gp.DiskUtils";
constexpr const char* kPopup = "com.corvina.free.slots.casino.gp.PopupManager";

struct DiskUtilTest : ::testing::Test {
    int available = 0;
    std::vector<AndroidValue> lastArgs;
    // Saved while the fixture is built, before a test body can change the mode.
    std::string savedMode = AppSetting::runningMode;
    void SetUp() override {
        AndroidBridge::ResetHandlers();
        AndroidBridge::ClearCalls();
        AndroidBridge::RegisterStatic(kDisk, "availableSpaceS", [this](const std::vector<AndroidValue>& a) -> AndroidValue {
            lastArgs = a;
            return available;
        });
    }
    void TearDown() override {
        AppSetting::runningMode = savedMode;
        // The handler captures this, so it has to be gone before the fixture is destroyed.
        AndroidBridge::ResetHandlers();
    }
};

TEST_F(DiskUtilTest, HaveEnoughSpaceThresholdsAreStrict) {
    struct Case { const char* mode; int space; bool enough; };
    // Each limit is tried at its exact value and one above. The last case shows that the mode
    // picks the limit: 101 is enough in release but not in debug.
    const Case cases[] = {
        {"release", 100, false}, {"release", 101, true}, {"review", 100, false},
        {"debug", 2000, false},  {"debug", 2001, true},  {"debug", 101, false},
    };
    for (const auto& c : cases) {
        AppSetting::runningMode = c.mode;
        available = c.space;
        EXPECT_EQ(DiskUtil::HaveEnoughSpace(), c.enough) << c.mode << " " << c.space;
    }
    // The path asked about is the persistent data folder.
    ASSERT_EQ(lastArgs.size(), 1u);
    EXPECT_EQ(std::get<std::string>(lastArgs[0]), AppSetting::PersistentDataPath());
}

TEST_F(DiskUtilTest, AvailableSpaceIsLoggedOnlyWithInfoLogging) {
    std::vector<std::string> lines;
    // The hook writes into a local vector, so it is removed before the test returns.
    int hook = engine::Debug::AddHook([&](const std::string& m, const std::string&, engine::LogType) { lines.push_back(m); });
    available = 4242;
    const bool saved = LogUtil::enableLog;
    LogUtil::enableLog = false;
    DiskUtil::HaveEnoughSpace();
    EXPECT_TRUE(lines.empty());
    LogUtil::enableLog = true;
    DiskUtil::HaveEnoughSpace();
    LogUtil::enableLog = saved;
    engine::Debug::RemoveHook(hook);
    // One line from two calls: the call made with logging off added nothing.
    EXPECT_EQ(lines, (std::vector<std::string>{"Current Available Space is 4242"}));
}

TEST_F(DiskUtilTest, StaticCallsUseTheNamesArgumentsAndTexts) {
    std::vector<AndroidValue> shown;
    AndroidBridge::RegisterStatic(kPopup, "ShowDialogPopup", [&](const std::vector<AndroidValue>& a) -> AndroidValue {
        shown = a;
        return {};
    });
    // Different answers for true and false prove that the flag reaches the Java side unchanged.
    AndroidBridge::RegisterStatic(kDisk, "totalSpace", [](const std::vector<AndroidValue>& a) -> AndroidValue {
        return std::get<bool>(a.at(0)) ? 64 : 32;
    });
    DiskUtil::ShowPopWindow();
    // No handler is registered here for this method; the call log checked below shows that the
    // call was still made.
    DiskUtil::HidePopWindow();
    // Stops the test here on a wrong count, since the lines below index up to 3.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(std::get<std::string>(shown[0]), "Cannot Download Data");
    EXPECT_EQ(std::get<std::string>(shown[1]),
              "There is not enough available storage for game data. You can manage your storage in Settings.");
    EXPECT_EQ(std::get<std::string>(shown[2]), "Settings");
    EXPECT_EQ(std::get<std::string>(shown[3]), "Back");
    EXPECT_EQ(DiskUtil::CheckTotalSpace(true), 64);
    EXPECT_EQ(DiskUtil::CheckTotalSpace(false), 32);
    available = 7;
    EXPECT_EQ(DiskUtil::CheckAvailableSpace("/sdcard"), 7);  // a literal path is no bool
    EXPECT_EQ(std::get<std::string>(lastArgs.at(0)), "/sdcard");
    // SetUp cleared the log, so it holds just this test's calls, in the order they were made.
    EXPECT_EQ(AndroidBridge::Calls(),
              (std::vector<std::string>{std::string(kPopup) + ".ShowDialogPopup", std::string(kPopup) + ".HideDialogPopup",
                                        std::string(kDisk) + ".totalSpace", std::string(kDisk) + ".totalSpace",
                                        std::string(kDisk) + ".availableSpaceS"}));
}

TEST_F(DiskUtilTest, FailingAndroidCallsPropagate) {
    // Two ways to fail: this handler throws inside the bridge call, while the next returns a
    // string that ToInt refuses. Both surface as runtime_error.
    AndroidBridge::RegisterStatic(kDisk, "busySpaceS", [](const std::vector<AndroidValue>&) -> AndroidValue {
        throw std::runtime_error("java.lang.IllegalArgumentException: bad path");
    });
    AndroidBridge::RegisterStatic(kDisk, "busySpace", [](const std::vector<AndroidValue>&) -> AndroidValue {
        return std::string("not an int");
    });
    EXPECT_THROW(DiskUtil::CheckBusySpace("/x"), std::runtime_error);
    EXPECT_THROW(DiskUtil::CheckBusySpace(false), std::runtime_error);
}

TEST_F(DiskUtilTest, DefaultHandlerAnswersFromThisMachine) {
    // Removes the fixture's handler too, so the bridge's default one answers. The size depends on
    // the machine, hence only a check for more than zero.
    AndroidBridge::ResetHandlers();
    EXPECT_GT(DiskUtil::CheckTotalSpace(std::string(".")), 0);
}

}  // namespace
}  // namespace Corvina
