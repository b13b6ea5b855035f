/*
 * Checks ReadWholeFile against real files: contents written by WriteFileAtomic must come back byte
 * for byte into a string and a byte vector, a /proc file must be read although it reports no size,
 * and failures must leave the expected errno. The tests that need a directory share one per
 * process and delete it at their end.
 */
#include "platform/core/AtomicFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

fs::path TempDir() {
    fs::path dir = fs::temp_directory_path() / ("atomicfile-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

// 131 is odd, so 256 consecutive bytes take every value once, zero included; the series starts 7,
// 138, 13.
std::string Pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + 7) & 0xff);
    return s;
}

TEST(ReadWholeFile, ReadsEveryByteIntoStringAndByteArray) {
    fs::path dir = TempDir();
    for (size_t size : {size_t{0}, size_t{1}, size_t{4095}, size_t{4096}, size_t{1 << 20}, size_t{(3 << 20) + 5}}) {
        SCOPED_TRACE(size);
        std::string path = (dir / "f.bin").string();
        const std::string bytes = Pattern(size);
        ASSERT_TRUE(WriteFileAtomic(path, bytes, false));
        // Leftover content shows that a read replaces out, even with an empty file.
        std::string text = "stale";
        ASSERT_TRUE(ReadWholeFile(path, text));
        EXPECT_EQ(text, bytes);
        std::vector<uint8_t> raw(3, 9);
        ASSERT_TRUE(ReadWholeFile(path, raw));
        EXPECT_EQ(std::string(raw.begin(), raw.end()), bytes);
    }
    fs::remove_all(dir);
}

TEST(ReadWholeFile, FileWithoutASizeIsReadToItsEnd) {
    // /proc files report size 0 but have content.
    std::string text;
    ASSERT_TRUE(ReadWholeFile("/proc/self/status", text));
    EXPECT_NE(text.find("Name:"), std::string::npos);
}

TEST(ReadWholeFile, MissingFileAndDirectoryFail) {
    fs::path dir = TempDir();
    std::string text;
    errno = 0;
    EXPECT_FALSE(ReadWholeFile((dir / "missing").string(), text));
    EXPECT_EQ(errno, ENOENT);
    std::vector<uint8_t> raw;
    EXPECT_FALSE(ReadWholeFile(dir.string(), raw));
    EXPECT_EQ(errno, EISDIR);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
