#include "services/crash/BackCrashAdapter.h"

#include <gtest/gtest.h>

#include "host/util/LogUtil.h"
#include "platform/core/TestEngine.h"
#include "platform/sdk/common/StandInTestSupport.h"
#include "platform/sdk/crash/CrashReporter.h"
#include "platform/sdk/crash/CrashSuite.h"

namespace Corvina {
namespace {

// Before the suite reports ready nothing reaches it. (The ready path runs on the
// suite's worker thread and is tested in the "threads" binary.)
TEST(BackCrashAdapter, BeforeReadyEveryGatedOperationIsWithoutEffect) {
    engine::TestEngine engine;
    sdk::testing::TempDataFolder dir;
    sdk::crash::CrashSuite::ResetForTests();
    BackCrashAdapter::Me().ResetForTests();
    LogUtil::enableLog = true;
    auto& crash = BackCrashAdapter::Me();
    int hook = engine::Debug::AddHook(
        [](const std::string& c, const std::string& s, engine::LogType t) { BackCrashAdapter::Me().OnLogReceive(c, s, t); });
    {
        sdk::testing::LogCapture log;
        engine::Debug::LogError("an early error");
        crash.CrashLog("crumb");
        crash.CrashLogException("boom");
        crash.SetUserID("u1");
        crash.RefreshUDID("udid-1");
        EXPECT_FALSE(crash.SetUserPropertiesJson(R"({"a":"b"})"));
        EXPECT_FALSE(crash.SetUserPropertiesJson(""));  // not ready comes first: no error line
        EXPECT_FALSE(crash.InitFinished());
        EXPECT_TRUE(sdk::crash::CrashReporter::Reports().empty());
        EXPECT_TRUE(sdk::crash::CrashReporter::Breadcrumbs().empty());
        EXPECT_FALSE(log.Contains("non-fatal"));
        EXPECT_FALSE(log.Contains("UDID"));
        EXPECT_FALSE(log.Contains("Set user profile param is Null."));
    }
    engine::Debug::RemoveHook(hook);
    LogUtil::enableLog = false;
}

}  // namespace
}  // namespace Corvina
