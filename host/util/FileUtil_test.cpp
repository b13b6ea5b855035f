/*
 * Exercises the file helpers against real files in a temporary folder. The fixture makes a fresh
 * folder per test, and its helpers place raw bytes there without going through the code under
 * test, so a reading bug cannot be hidden by a matching writing bug. The tests cover text
 * decoding, thrown failures, moving and copying, listing order, and the two cases where a folder
 * walk could run into itself.
 */
#include "host/util/FileUtil.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace Corvina {
namespace {

namespace fs = std::filesystem;

// SetUp runs before the body of a TEST_F and TearDown after it, so a test starts with an empty dir
// and leaves no files there. P turns a name relative to dir into a full path.
struct FileUtilTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // The process id keeps parallel test runs apart, and the test name keeps tests within one
        // run apart.
        dir = fs::temp_directory_path() / ("fileutil_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A crashed earlier run with the same process id may have left files behind, which would
        // upset the existence and listing checks.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string P(const std::string& rel) const { return (dir / rel).string(); }
    void Raw(const std::string& rel, const std::string& bytes) {
        fs::create_directories(fs::path(P(rel)).parent_path());
        // Binary mode stores the bytes unchanged. The temporary stream is destroyed at the end of
        // the statement, which flushes and closes the file before the test reads it.
        std::ofstream(P(rel), std::ios::binary) << bytes;
    }
};

TEST(FileUtilNames, IsAssetBundleMeansNoDotAnywhere) {
    // The rule looks at the dot alone: the empty name counts as a bundle, a slash does not matter,
    // and a trailing or leading dot is enough to say no.
    const std::pair<const char*, bool> cases[] = {
        {"", true},           {"lobby_main", true}, {"ui/hall", true},  {".", false},
        {"config.json", false}, {"a.b.c", false},   {"name.", false},   {".hidden", false},
    };
    for (auto [name, bundle] : cases) EXPECT_EQ(FileUtil::IsAssetBundle(name), bundle) << '"' << name << '"';
}

TEST_F(FileUtilTest, TextIsDecodedByItsByteOrderMark) {
    using namespace std::literals;
    // The s suffix keeps the embedded zero bytes; a plain literal would be cut at the first one.
    // The UTF-32 LE mark begins with the UTF-16 LE mark FF FE, so a decoder must test the longer
    // one first. In the last case C3 opens a two-byte sequence that "(" cannot continue, so C3 is
    // replaced and "(" is kept.
    const std::pair<std::string, std::string> cases[] = {
        {"plain é", "plain é"},
        {"\xEF\xBB\xBFwith mark", "with mark"},
        {"\xFF\xFEh\0i\0"s, "hi"},                                  // UTF-16 LE
        {"\xFE\xFF\0h\0\xE9"s, "h\xC3\xA9"},                        // UTF-16 BE
        {"\xFF\xFE\0\0" "A\0\0\0\x00\xF6\x01\0"s, "A\xF0\x9F\x98\x80"},  // UTF-32 LE, U+1F600
        {"ok\xFF\xC3(end", "ok\xEF\xBF\xBD\xEF\xBF\xBD(end"},       // bad bytes become U+FFFD
    };
    for (const auto& [bytes, text] : cases) {
        Raw("t.txt", bytes);
        EXPECT_EQ(FileUtil::ReadAllText(P("t.txt")), text);
    }
    FileUtil::WriteAllText(P("w.txt"), "zählen");
    // Six characters become seven bytes because ä takes two in UTF-8, and no mark precedes them.
    EXPECT_EQ(FileUtil::ReadAllBytes(P("w.txt")), (std::vector<uint8_t>{'z', 0xC3, 0xA4, 'h', 'l', 'e', 'n'}));
    // Two bytes over a seven-byte file show that writing truncates and leaves no old tail.
    FileUtil::WriteAllBytes(P("w.txt"), {1, 2});
    EXPECT_EQ(FileUtil::ReadAllBytes(P("w.txt")), (std::vector<uint8_t>{1, 2}));
}

TEST_F(FileUtilTest, FailuresPropagate) {
    EXPECT_THROW(FileUtil::ReadAllText(P("missing")), fs::filesystem_error);
    EXPECT_THROW(FileUtil::ReadAllBytes(dir.string()), fs::filesystem_error);
    // Writing does not create missing parent folders; the caller has to call CreateDirectory
    // first.
    EXPECT_THROW(FileUtil::WriteAllText(P("no/such/dir/f"), "x"), fs::filesystem_error);
    Raw("a", "A");
    Raw("b", "B");
    // On POSIX a plain rename would silently replace b, so the refusal has to come from an
    // explicit check.
    EXPECT_THROW(FileUtil::MoveFile(P("a"), P("b")), fs::filesystem_error);
    EXPECT_THROW(FileUtil::MoveFile(P("missing"), P("c")), fs::filesystem_error);
    EXPECT_THROW(FileUtil::CopyFile(P("a"), P("b"), false), fs::filesystem_error);
    // std::filesystem::remove_all reports a missing path as zero removals, not as an error, so
    // this failure also needs its own check.
    EXPECT_THROW(FileUtil::DeleteDirectory(P("missing"), true), fs::filesystem_error);
    EXPECT_THROW(FileUtil::DeleteFile(dir.string()), fs::filesystem_error);
    fs::create_directories(P("full/sub"));
    EXPECT_THROW(FileUtil::DeleteDirectory(P("full"), false), fs::filesystem_error);
    EXPECT_THROW(FileUtil::GetFilesNoRecursive(P("missing")), fs::filesystem_error);
    EXPECT_THROW(FileUtil::GetFiles(P("missing")), fs::filesystem_error);
    EXPECT_EQ(FileUtil::ReadAllText(P("b")), "B");  // nothing was touched
}

TEST_F(FileUtilTest, MoveCopyDeleteAndExistence) {
    Raw("a", "A");
    EXPECT_TRUE(FileUtil::IsFileExist(P("a")));
    EXPECT_FALSE(FileUtil::IsFileExist(dir.string()));
    EXPECT_TRUE(FileUtil::isDirectoryExist(dir.string()));
    EXPECT_FALSE(FileUtil::isDirectoryExist(P("a")));
    FileUtil::MoveFile(P("a"), P("b"));
    EXPECT_FALSE(FileUtil::IsFileExist(P("a")));
    Raw("c", "C");
    // At this point b holds "A" from the move, so reading "C" afterwards proves the overwrite.
    FileUtil::CopyFile(P("c"), P("b"), true);
    EXPECT_EQ(FileUtil::ReadAllText(P("b")), "C");
    FileUtil::DeleteFile(P("b"));
    FileUtil::DeleteFile(P("b"));  // already gone: fine
    EXPECT_FALSE(FileUtil::IsFileExist(P("b")));
    FileUtil::CreateDirectory(P("x/y/z"));
    // The repeated call must pass quietly, since callers use it to make sure a folder exists.
    FileUtil::CreateDirectory(P("x/y/z"));
    Raw("x/y/z/f", "F");
    FileUtil::DeleteDirectory(P("x"), true);
    EXPECT_FALSE(FileUtil::isDirectoryExist(P("x")));
}

TEST_F(FileUtilTest, ListingsJoinTheGivenPathAndRecurseDepthFirst) {
    Raw("root/f1", "");
    Raw("root/f2", "");
    Raw("root/s1/g", "");
    Raw("root/s1/deep/h", "");
    Raw("root/s2/k", "");
    auto files = FileUtil::GetFilesNoRecursive(P("root"));
    // The file system lists entries in no fixed order, so the result is sorted before comparing.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{P("root/f1"), P("root/f2")}));
    // A trailing slash on the input must neither change the result nor produce a doubled separator
    // in the joined paths.
    EXPECT_EQ(FileUtil::GetFilesNoRecursive(P("root") + "/").size(), 2u);
    EXPECT_EQ(FileUtil::GetFilesNoRecursive(P("root") + "/")[0].find("//"), std::string::npos);
    auto dirs = FileUtil::GetDirectoriesNoRecursive(P("root"));
    std::sort(dirs.begin(), dirs.end());
    EXPECT_EQ(dirs, (std::vector<std::string>{P("root/s1"), P("root/s2")}));

    // Relative input still gives absolute paths; a folder's own files come before its subfolders'.
    fs::current_path(dir);
    auto all = FileUtil::GetFiles("root/");
    ASSERT_EQ(all.size(), 5u);
    for (auto& f : all) EXPECT_TRUE(fs::path(f).is_absolute()) << f;
    // Order within one folder is open, so the first two entries are compared as a sorted pair;
    // together they must be root's own files.
    std::vector<std::string> top(all.begin(), all.begin() + 2);
    std::sort(top.begin(), top.end());
    EXPECT_EQ(top, (std::vector<std::string>{P("root/f1"), P("root/f2")}));
    // Gives a path's index in the result, or all.size() when it is absent.
    auto pos = [&](const std::string& rel) { return std::find(all.begin(), all.end(), P(rel)) - all.begin(); };
    // s1's subtree is contiguous: g and deep/h sit next to each other.
    EXPECT_EQ(std::abs(pos("root/s1/g") - pos("root/s1/deep/h")), 1);
}

TEST_F(FileUtilTest, CopyDirectoryCopiesTheTreeOverwritingAndRefusesItself) {
    Raw("src/a", "new");
    Raw("src/sub/b", "B");
    // The older dst/a is there to show that an existing target file is replaced, not skipped.
    Raw("dst/a", "old");
    FileUtil::CopyDirectory(P("src"), P("dst"));
    EXPECT_EQ(FileUtil::ReadAllText(P("dst/a")), "new");
    EXPECT_EQ(FileUtil::ReadAllText(P("dst/sub/b")), "B");
    // Copying into a folder below the source would keep finding its own output as new input.
    EXPECT_THROW(FileUtil::CopyDirectory(P("src"), P("src/sub/inner")), fs::filesystem_error);
    EXPECT_THROW(FileUtil::CopyDirectory(P("src"), P("src")), fs::filesystem_error);
    // The refusal has to come before the target folder is created, or the failed call would leave
    // an empty one behind.
    EXPECT_FALSE(fs::exists(P("src/sub/inner")));
}

TEST_F(FileUtilTest, SymbolicLinkCyclesEndInAnError) {
    Raw("loop/f", "");
    // The link leads back to its own parent, so a walk that follows it meets f again one level
    // deeper each time. The call must end in an exception, not run on or return a partial list.
    fs::create_directory_symlink(P("loop"), P("loop/back"));
    EXPECT_THROW(FileUtil::GetFiles(P("loop")), fs::filesystem_error);
}

}  // namespace
}  // namespace Corvina
