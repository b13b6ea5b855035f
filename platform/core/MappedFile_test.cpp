/*
 * Checks MappedFile against real files in a temporary folder: that contents survive replacement,
 * removal and a move, and that empty files and failed opens leave no bytes.
 */
#include "platform/core/MappedFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/core/AtomicFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The process id and test name keep folders of concurrent runs apart; the destructor removes the
// folder with all its files.
struct Folder {
    fs::path path = fs::temp_directory_path() / ("mapped-file-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Folder() { fs::create_directories(path); }
    ~Folder() { fs::remove_all(path); }
    std::string File(const std::string& name, std::string_view data) const {
        std::string p = (path / name).string();
        EXPECT_TRUE(WriteFileAtomic(p, data, false));
        return p;
    }
};

std::string Text(std::span<const uint8_t> b) { return std::string(b.begin(), b.end()); }

TEST(MappedFile, MapsTheWholeFileAndKeepsItWhenTheFileIsReplacedOrRemoved) {
    Folder dir;
    std::string data(300000, '\0');
    // i * 7 alone repeats every 256 bytes, so i >> 12 is added to make each 4096-byte block
    // differ. Offset 0 holds 0 and offset 4096 holds 1, so a misplaced block would fail the
    // comparison.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + (i >> 12));
    const std::string path = dir.File("bundle.ab", data);
    MappedFile f;
    ASSERT_TRUE(f.Open(path));
    EXPECT_TRUE(Text(f.bytes()) == data);
    // The host replaces files by renaming a new one over them.
    dir.File("bundle.ab", "a newer and shorter bundle");
    EXPECT_TRUE(Text(f.bytes()) == data);
    fs::remove(path);
    EXPECT_TRUE(Text(f.bytes()) == data);
    // The move must leave the source empty, or both destructors would unmap the same range.
    MappedFile moved(std::move(f));
    EXPECT_TRUE(f.bytes().empty());
    EXPECT_TRUE(Text(moved.bytes()) == data);
}

TEST(MappedFile, EmptyMissingAndFolderPaths) {
    Folder dir;
    MappedFile f;
    ASSERT_TRUE(f.Open(dir.File("full", "bytes")));
    ASSERT_TRUE(f.Open(dir.File("empty", "")));
    EXPECT_TRUE(f.bytes().empty()) << "reopening drops the earlier mapping";
    struct Case {
        std::string path;
        int error;
    } cases[] = {{(dir.path / "missing").string(), ENOENT}, {dir.path.string(), EISDIR}};
    for (const Case& c : cases) {
        // A good file is mapped before each failing path, so the empty result proves that the
        // failed Open dropped it.
        ASSERT_TRUE(f.Open(dir.File("full", "bytes")));
        errno = 0;
        EXPECT_FALSE(f.Open(c.path)) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
        EXPECT_TRUE(f.bytes().empty()) << c.path;
    }
}

}  // namespace
}  // namespace engine
