/*
 * Checks the lookup order of account settings and the result for unusable files, each test writing
 * its own config.json in a temporary data folder.
 */
#include "platform/sdk/common/AccountSettings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "platform/sdk/common/StandInTestSupport.h"

namespace sdk {
namespace {

TEST(AccountSettings, EnvironmentWinsOverConfigFileAndAbsentIsEmpty) {
    testing::TempDataFolder dir;
    std::ofstream(dir.path + "/config.json") << R"({"CORVINA_TEST_A":"from-file","CORVINA_TEST_B":"file-b","CORVINA_TEST_N":5})";
    setenv("CORVINA_TEST_A", "from-env", 1);
    // Cleared so that an inherited variable cannot hide the file's value.
    unsetenv("CORVINA_TEST_B");
    EXPECT_EQ(AccountSettings::Get("CORVINA_TEST_A"), "from-env");
    EXPECT_EQ(AccountSettings::Get("CORVINA_TEST_B"), "file-b");
    EXPECT_EQ(AccountSettings::Get("CORVINA_TEST_N"), "");  // not text
    EXPECT_EQ(AccountSettings::Get("CORVINA_TEST_MISSING"), "");
    // The environment outlives the test, and the next one needs this name unset: otherwise Get
    // would return before reading the broken file.
    unsetenv("CORVINA_TEST_A");
}

TEST(AccountSettings, BrokenConfigFileGivesEmptyWithAWarning) {
    testing::TempDataFolder dir;
    std::ofstream(dir.path + "/config.json") << "{not json";
    testing::LogCapture log;
    EXPECT_EQ(AccountSettings::Get("CORVINA_TEST_A"), "");
    EXPECT_TRUE(log.Contains("config.json"));
}

}  // namespace
}  // namespace sdk
