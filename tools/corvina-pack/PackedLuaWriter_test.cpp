/*
 * Tests the Lua packer from the inside and through the built program. Bundles made in memory or by
 * the program are read back with PackedLuaLoader, so writer and reader are checked against each
 * other, while an LZMA stream is also decoded by the xz tool. The tests that touch files work in a
 * TempDir, which removes its folder at the end. They need a POSIX system, and the stream test
 * needs xz on the path.
 */
#include "tools/corvina-pack/PackedLuaWriter.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "host/lua/PackedLuaLoader.h"
#include "platform/core/AtomicFile.h"
#include "tools/corvina-pack/LzmaAloneEncoder.h"

namespace pack {
namespace {

namespace fs = std::filesystem;

struct TempDir {
    TempDir() {
        // Process id and test name keep parallel runs apart. Two TempDirs in one test would share
        // a folder, and the second would wipe the first.
        path = fs::temp_directory_path() / ("corvina-pack-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    void Write(const std::string& rel, std::string_view text) const {
        fs::create_directories((path / rel).parent_path());
        std::ofstream(path / rel, std::ios::binary) << text;
    }
    fs::path path;
};

std::vector<uint8_t> Bytes(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The marker tells a missing file from an empty one, which loads as "".
std::string Load(const Corvina::PackedLuaLoader& loader, std::string name) {
    auto r = loader.LoadLuaFile(name);
    return r ? *r : "<nothing>";
}

int Shell(const std::string& command) {
    // system returns a wait status, not the exit code; -1 stands for a command that didn't exit
    // normally.
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PackedLuaWriter, CollectsLuaFilesBySortedSlashKeys) {
    TempDir dir;
    dir.Write("z.lua", "return 'z'");
    dir.Write("ui/widgets/button.lua", "return 'button'");
    dir.Write("ui/main.lua", "return 'main'");
    dir.Write("a.b.lua", "return 'a.b'");
    dir.Write("notes.txt", "not Lua");
    // This file is named lua but has no extension, so it must be left out.
    dir.Write("ui/lua", "no extension");
    std::vector<LuaSource> files = CollectLuaSources(dir.path);
    std::vector<std::string> keys;
    for (auto& f : files) keys.push_back(f.path);
    EXPECT_EQ(keys, (std::vector<std::string>{"a.b.lua", "ui/main.lua", "ui/widgets/button.lua", "z.lua"}));
    EXPECT_EQ(files[1].source, "return 'main'");
    EXPECT_THROW(CollectLuaSources(dir.path / "missing"), std::runtime_error);
}

TEST(PackedLuaWriter, BundleReadsBackEveryFileByteForByte) {
    std::string binary;
    // Covers every byte value, NUL included, so code that took a source for a C string would cut
    // it short.
    for (int i = 0; i < 256; ++i) binary.push_back(static_cast<char>(i));
    std::string large;
    // Makes about 413 KB, which takes the dictionary from 4 KiB up to 512 KiB.
    for (int i = 0; i < 20000; ++i) large += "local v" + std::to_string(i) + " = " + std::to_string(i * 7) + "\n";
    std::vector<LuaSource> files = {{"empty.lua", ""}, {"bytes.lua", binary}, {"dir/large.lua", large}};
    Corvina::PackedLuaLoader loader(Bytes(WritePackedLua(files)));
    EXPECT_EQ(loader.luaInfoDict().size(), 3u);
    EXPECT_EQ(Load(loader, "empty"), "");
    EXPECT_EQ(Load(loader, "bytes"), binary);
    // The key is dir/large.lua; the loader is asked with a backslash and no extension.
    EXPECT_EQ(Load(loader, "dir\\large"), large);
    EXPECT_THROW(WritePackedLua({{"m.lua", "1"}, {"m.lua", "2"}}), std::runtime_error);
}

TEST(PackedLuaWriter, HeadSizeFieldCoversThe32BitRangeOnly) {
    using namespace Corvina::PackedLuaFormat;
    for (int64_t length : {int64_t{1}, int64_t{12345}, kMaxIndexLength}) {
        // XorField undoes the scrambling of HeadSizeField, giving the 16 plain characters that
        // IndexLength parses.
        std::string plain = XorField(HeadSizeField(length));
        EXPECT_EQ(plain.size(), 16u);
        EXPECT_EQ(IndexLength(plain), length) << plain;
    }
    EXPECT_THROW(HeadSizeField(0), std::length_error);
    EXPECT_THROW(HeadSizeField(kMaxIndexLength + 1), std::length_error);
}

TEST(LzmaAloneEncoder, WritesTheRealSizeAndXzReadsIt) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "print('line " + std::to_string(i) + "')\n";
    std::string stream = LzmaAloneEncode(text);
    uint64_t size = 0;
    // Rebuilds the little-endian size from its top byte, header byte 12, down to byte 5.
    for (int i = 7; i >= 0; --i) size = (size << 8) | static_cast<uint8_t>(stream[5 + i]);
    EXPECT_EQ(size, text.size());
    TempDir dir;
    ASSERT_TRUE(engine::WriteFileAtomic((dir.path / "s.lzma").string(), stream));
    const std::string out = (dir.path / "s.out").string();
    ASSERT_EQ(Shell("xz --format=lzma -dc '" + (dir.path / "s.lzma").string() + "' > '" + out + "'"), 0);
    std::string decoded;
    ASSERT_TRUE(engine::ReadWholeFile(out, decoded));
    EXPECT_EQ(decoded, text);
}

TEST(CorvinaPackLua, PacksADirectoryAndReportsBadArguments) {
    TempDir dir;
    dir.Write("src/LuaGameEntry.lua", "return 'entry'");
    dir.Write("src/ui/main.lua", "return 'main'");
    const std::string exe = CORVINA_PACK_EXE;
    const std::string out = (dir.path / "out.ab").string();
    ASSERT_EQ(Shell("'" + exe + "' lua '" + (dir.path / "src").string() + "' '" + out + "' >/dev/null"), 0);
    Corvina::PackedLuaLoader loader(out);
    EXPECT_EQ(Load(loader, "LuaGameEntry"), "return 'entry'");
    EXPECT_EQ(Load(loader, "ui\\main"), "return 'main'");
    EXPECT_EQ(Shell("'" + exe + "' 2>/dev/null"), 2);
    EXPECT_EQ(Shell("'" + exe + "' nonsense 2>/dev/null"), 2);
    // A missing OUT.ab is a usage error, 2; the missing source folder below passes the count check
    // and fails while collecting, 1.
    EXPECT_EQ(Shell("'" + exe + "' lua '" + (dir.path / "src").string() + "' 2>/dev/null"), 2);
    EXPECT_EQ(Shell("'" + exe + "' lua '" + (dir.path / "none").string() + "' '" + out + "' 2>/dev/null"), 1);
}

}  // namespace
}  // namespace pack
