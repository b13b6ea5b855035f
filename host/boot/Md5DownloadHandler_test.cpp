/*
 * Drives Md5DownloadHandler by hand, calling OnResponse, OnData and OnFinish as a transfer would,
 * and checks the files left in a folder of its own. The tests cover a restarted body, cut,
 * uncommitted, refused and empty bodies, and a target folder that does not exist. Counting the
 * folder's entries shows whether a temporary file was left behind.
 */
#include "host/boot/Md5DownloadHandler.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/util/SecurityUtil.h"

namespace Corvina::GameLoad {
namespace {

namespace fs = std::filesystem;

struct Folder {
    // Process id and test name keep test processes that run at the same time out of each other's
    // folder.
    fs::path path = fs::temp_directory_path() /
                    ("md5-download-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Folder() { fs::create_directories(path); }
    ~Folder() { fs::remove_all(path); }
    std::string Read(const std::string& name) const {
        std::ifstream in(path / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    size_t Count() const { return static_cast<size_t>(std::distance(fs::directory_iterator(path), {})); }
};

void Feed(Md5DownloadHandler& h, const std::string& body) {
    // 700000 bytes make 42 full chunks of 16384 and a last one of 11872, so the uneven end is
    // covered too.
    for (size_t at = 0; at < body.size(); at += 16384)
        ASSERT_TRUE(h.OnData(body.data() + at, std::min<size_t>(16384, body.size() - at)));
}

TEST(Md5DownloadHandler, StoresTheFinalBodyWithItsDigestOnlyWhenCommitted) {
    Folder dir;
    const std::string target = (dir.path / "bundle.ab").string();
    std::ofstream(target) << "old bundle";
    std::string body(700000, '\0');
    // i * 13 alone repeats every 256 bytes; adding i >> 10 shifts the pattern each 1024 bytes
    // (byte 0 is 0, byte 1024 is 1). A lost or swapped chunk therefore shows up in the comparison.
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 13 + (i >> 10));
    Md5DownloadHandler h(target);
    // A first response cut short, then the final one: only the final body counts.
    ASSERT_TRUE(h.OnResponse(200, -1));
    // These bytes reach both the file and the hash, so the second OnResponse has to reset both for
    // the checks below to hold.
    ASSERT_TRUE(h.OnData("stale bytes", 11));
    ASSERT_TRUE(h.OnResponse(200, static_cast<int64_t>(body.size())));
    Feed(h, body);
    EXPECT_EQ(h.digest(), "") << "no digest before the body is complete";
    ASSERT_TRUE(h.OnFinish(true));
    EXPECT_EQ(h.digest(), SecurityUtil::Md5(std::string_view(body)));
    EXPECT_EQ(h.writtenBytes(), body.size());
    EXPECT_EQ(dir.Read("bundle.ab"), "old bundle") << "the target changes only when committed";
    h.Commit();
    EXPECT_TRUE(dir.Read("bundle.ab") == body);
    EXPECT_EQ(dir.Count(), 1u) << "no temporary file is left";
}

TEST(Md5DownloadHandler, UncommittedCutOrRefusedBodiesLeaveNothingBehind) {
    Folder dir;
    const std::string target = (dir.path / "bundle.ab").string();
    std::ofstream(target) << "old bundle";
    {
        // Each handler has its own block, so its destructor has removed the temporary file before
        // the next handler uses the same name.
        Md5DownloadHandler cut(target);
        ASSERT_TRUE(cut.OnResponse(200, 100));
        ASSERT_TRUE(cut.OnData("abc", 3));
        ASSERT_TRUE(cut.OnFinish(false));
        EXPECT_EQ(cut.digest(), "");
        // OnFinish(false) computed no digest, and Commit requires one.
        EXPECT_THROW(cut.Commit(), std::runtime_error);
    }
    {
        // A digest that does not match is simply never committed.
        Md5DownloadHandler unwanted(target);
        ASSERT_TRUE(unwanted.OnResponse(200, 3));
        ASSERT_TRUE(unwanted.OnData("xyz", 3));
        ASSERT_TRUE(unwanted.OnFinish(true));
        // The old target and the finished temporary file, which exists until the handler is
        // destroyed.
        EXPECT_EQ(dir.Count(), 2u);
    }
    {
        Md5DownloadHandler refused(target);
        ASSERT_TRUE(refused.OnResponse(404, 9));
        ASSERT_TRUE(refused.OnData("not found", 9));
        ASSERT_TRUE(refused.OnFinish(true));
        EXPECT_EQ(refused.writtenBytes(), 0u);
        // Only the old target: the 404 created no file, and the one from the block before is
        // already gone.
        EXPECT_EQ(dir.Count(), 1u) << "an error reply writes nothing";
    }
    EXPECT_EQ(dir.Read("bundle.ab"), "old bundle");
    EXPECT_EQ(dir.Count(), 1u);
    Md5DownloadHandler empty((dir.path / "empty.ab").string());
    ASSERT_TRUE(empty.OnResponse(200, 0));
    ASSERT_TRUE(empty.OnFinish(true));
    // The digest of zero bytes is still a non-empty string, so Commit accepts an empty body as
    // complete.
    EXPECT_EQ(empty.digest(), "d41d8cd98f00b204e9800998ecf8427e");
    empty.Commit();
    EXPECT_EQ(dir.Read("empty.ab"), "");
}

TEST(Md5DownloadHandler, AFolderThatCannotBeWrittenFailsTheResponse) {
    // Opening with O_CREAT creates a file but no missing folders, so the failure already shows in
    // OnResponse, before data arrives.
    Md5DownloadHandler h("/nonexistent-folder-for-md5-download/bundle.ab");
    EXPECT_FALSE(h.OnResponse(200, 3));
    EXPECT_NE(h.error().find("Cannot open file for writing"), std::string::npos) << h.error();
}

}  // namespace
}  // namespace Corvina::GameLoad
