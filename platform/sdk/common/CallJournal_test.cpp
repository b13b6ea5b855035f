/*
 * Checks the journal against real files in a temporary data folder: line format, redaction,
 * appending across instances and the failure count. TempDataFolder must exist before the first
 * Record, because the path is built from the current data path on each call.
 */
#include "platform/sdk/common/CallJournal.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/sdk/common/StandInTestSupport.h"

namespace sdk {
namespace {

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST(CallJournal, AppendsOneObjectPerLineAndRedactsSecrets) {
    testing::TempDataFolder dir;
    CallJournal j("demo");
    j.Record("start", {{"app_token", "tok-123"}, {"level", "Info"}}, {"app_token"});
    j.Record("track", {{"event", "e1"}});

    auto lines = ReadLines(dir.path + "/sdk/demo.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    Dict first = ParseJsonObject(lines[0]);
    EXPECT_EQ(*first.Find("op")->AsString(), "start");
    EXPECT_EQ(*first.Find("app_token")->AsString(), "<redacted>");
    EXPECT_EQ(*first.Find("level")->AsString(), "Info");
    // Searches the raw line, so the secret would be caught under any key, not just app_token.
    EXPECT_EQ(lines[0].find("tok-123"), std::string::npos);
    EXPECT_EQ(*ParseJsonObject(lines[1]).Find("event")->AsString(), "e1");

    // Tests see the real values in memory.
    auto calls = j.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(*calls[0].args.Find("app_token")->AsString(), "tok-123");
    EXPECT_EQ(j.CallsOf("track").size(), 1u);

    // A second journal of the same service appends to the same file.
    CallJournal again("demo");
    // Two lines from j plus this one make the three expected below. The new journal starts its own
    // seq at 1 although it shares the file.
    again.Record("flush", {});
    EXPECT_EQ(ReadLines(dir.path + "/sdk/demo.jsonl").size(), 3u);
    EXPECT_EQ(j.WriteFailures(), 0);
}

TEST(CallJournal, UnwritableFolderCountsFailureAndStillRecords) {
    testing::TempDataFolder dir;
    // A file where the folder should be.
    std::ofstream(dir.path + "/sdk") << "x";
    CallJournal j("demo");
    // With sdk being a plain file, sdk/demo.jsonl cannot be opened, so the failure count goes from
    // 0 to 1.
    j.Record("start", {});
    EXPECT_EQ(j.WriteFailures(), 1);
    EXPECT_EQ(j.Calls().size(), 1u);
}

}  // namespace
}  // namespace sdk
