/*
 * Checks the LZMA decoders against streams written by the xz command-line tool, which must be
 * installed. Each test makes its own temporary folder, compresses text there with XzLzma and
 * passes the stream, or a copy with altered header or data bytes, to the decoders. LogLines
 * collects engine log entries for the tests that count them, while AllocationSeen records the
 * largest allocation made while g_track is on. The fixture turns error logging on before each test
 * and puts the application paths back after it.
 */
#include "host/util/LzmaUtil.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

#include "host/util/LogUtil.h"
#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Debug.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"
#include "tests/support/ReplacedAllocator.h"

// The largest single allocation while tracking is on: shows that a stream's announced
// size is not what the decoder allocates.
namespace {
std::atomic<bool> g_track{false};
std::atomic<size_t> g_largest{0};
}  // namespace

// Keeps a running maximum and does nothing while tracking is off. It has external linkage, unlike
// the two counters it updates.
void AllocationSeen(size_t n) {
    if (g_track.load(std::memory_order_relaxed)) {
        size_t seen = g_largest.load(std::memory_order_relaxed);
        // A failed exchange reloads seen, so the loop ends once another thread has stored a larger
        // value: with n 100 and a stored 50 that becomes 200 meanwhile, the retry sees 200 and
        // stops.
        while (n > seen && !g_largest.compare_exchange_weak(seen, n)) {
        }
    }
}

namespace Corvina {
namespace {

namespace fs = std::filesystem;

// The span only borrows the characters, so the string behind it must outlive the decode call.
std::span<const uint8_t> Span(std::string_view s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

struct TempDir {
    TempDir() {
        // The process id and the test name keep runs in parallel processes apart. A TempDir can be
        // made only inside a running test, because current_test_info() is null elsewhere.
        path = fs::temp_directory_path() / ("lzma-util-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same id would otherwise mix its files into
        // this test.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

struct LogLines {
    LogLines() {
        // The hook captures this, so the object must stay where it was constructed; the destructor
        // removes the hook while lines still exists.
        id = engine::Debug::AddHook([this](const std::string& m, const std::string&, engine::LogType t) {
            lines.push_back({t, m});
        });
    }
    ~LogLines() { engine::Debug::RemoveHook(id); }
    size_t Count(engine::LogType t) const {
        size_t n = 0;
        for (auto& l : lines) n += l.first == t;
        return n;
    }
    int id;
    std::vector<std::pair<engine::LogType, std::string>> lines;
};

// Text that compresses like source code, from a readable fixture plus numbered lines.
std::string SampleText() {
    std::string text;
    // EXPECT is used because ASSERT returns without a value and so can't stand in a function that
    // returns a string.
    EXPECT_TRUE(engine::ReadWholeFile(CORVINA_SOURCE_DIR "/host/lua/testdata/packed_lua/LuaGameEntry.lua", text));
    for (int i = 0; i < 30000; ++i)
        text += "local slot" + std::to_string(i) + " = { reel = " + std::to_string(i % 5) + " }\n";
    return text;
}

// The .lzma stream xz writes for data (size "unknown", end marker).
std::string XzLzma(const std::string& data, const fs::path& dir) {
    const fs::path in = dir / "xz.in", out = dir / "xz.lzma";
    EXPECT_TRUE(engine::WriteFileAtomic(in.string(), data));
    // The shell is needed for the redirection, and the single quotes keep spaces in the paths from
    // splitting them. Each call overwrites xz.in and xz.lzma, so a folder holds just the latest
    // stream.
    int status = std::system(("xz --format=lzma -c '" + in.string() + "' > '" + out.string() + "'").c_str());
    // The exit status has a meaning only after a normal exit, so WIFEXITED is tested first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string stream;
    EXPECT_TRUE(engine::ReadWholeFile(out.string(), stream));
    return stream;
}

struct LzmaUtilTest : ::testing::Test {
    void SetUp() override {
        engine::Debug::SetConsoleLevel(3);
        // The decoders report through LogUtil, so with this gate closed the tests that count error
        // lines would find none.
        LogUtil::enableError = true;
    }
    void TearDown() override {
        engine::Debug::SetConsoleLevel(0);
        // The development-check test points the application at its temporary folder, which is
        // already deleted when this runs.
        engine::Application::Configure(".", ".", ".", "editor");
    }
};

TEST_F(LzmaUtilTest, StreamWrittenByXzDecodesToTheSameBytes) {
    TempDir dir;
    const std::string text = SampleText();
    const std::string stream = XzLzma(text, dir.path);
    // The header takes 13 bytes: 5 of properties and 8 of size. The size therefore starts at
    // offset 5 and the compressed data at offset 13.
    ASSERT_GT(stream.size(), 13u);
    EXPECT_EQ(stream.substr(5, 8), std::string(8, '\xff')) << "xz writes the unknown-size form";

    auto bytes = LzmaUtil::DecompressBytes(Span(stream));
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), text);
    EXPECT_EQ(LzmaUtil::DecompressBytesToString(Span(stream)), text);
    EXPECT_EQ(LzmaUtil::DecompressFileToString((dir.path / "xz.lzma").string()), text);
}

TEST_F(LzmaUtilTest, BadStreamsGiveOneErrorLineAndNothing) {
    TempDir dir;
    const std::string good = XzLzma("print('hello')\n" + std::string(3000, '-'), dir.path);
    std::string badProps = good;
    // The byte packs (pb * 5 + lp) * 9 + lc, whose highest valid value is (4 * 5 + 4) * 9 + 8 =
    // 224, so 225 is the first invalid one.
    badProps[0] = static_cast<char>(225);  // lc/lp/pb out of range
    std::string hugeDict = good;
    // Bytes 1 to 4 are the dictionary size, and all ones lies far above the 320 MiB of
    // kMaxDecoderMemory.
    for (int i = 1; i <= 4; ++i) hugeDict[i] = static_cast<char>(0xff);  // 4 GiB dictionary
    std::string corrupt = good;
    // Starting at 13 leaves the header valid, so the failure has to come from the data itself.
    for (size_t i = 13; i < corrupt.size(); ++i) corrupt[i] = static_cast<char>(corrupt[i] ^ 0x3c);
    std::string announces4G = good;
    // The size is little-endian, so a 1 in byte 4 alone means 2^32 = 4294967296, above the default
    // output cap of 2^30.
    for (int i = 0; i < 8; ++i) announces4G[5 + i] = i == 4 ? 1 : 0;
    struct Case {
        const char* what;
        std::string stream;
        const char* expect;
    };
    const Case cases[] = {
        {"empty", "", "shorter than its 13-byte header"},
        {"header only in part", good.substr(0, 12), "shorter than its 13-byte header"},
        {"bad properties", badProps, "properties are invalid"},
        {"dictionary beyond the memory cap", hugeDict, "decoder memory"},
        {"truncated", good.substr(0, good.size() - 6), "truncated"},
        {"header alone", good.substr(0, 13), "truncated"},
        {"corrupt", corrupt, "corrupt"},
        {"announces 4 GiB", announces4G, "announces 4294967296 bytes"},
    };
    for (const Case& c : cases) {
        // A fresh collector for each case lets the counts below run 1, 2, 3, one error line for
        // each of the three public decoders.
        LogLines logs;
        EXPECT_FALSE(LzmaUtil::DecompressBytes(Span(c.stream)).has_value()) << c.what;
        ASSERT_EQ(logs.Count(engine::LogType::Error), 1u) << c.what;
        EXPECT_NE(logs.lines[0].second.find(c.expect), std::string::npos) << c.what << ": " << logs.lines[0].second;
        EXPECT_FALSE(LzmaUtil::DecompressBytesToString(Span(c.stream)).has_value()) << c.what;
        EXPECT_EQ(logs.Count(engine::LogType::Error), 2u) << c.what;
        ASSERT_TRUE(engine::WriteFileAtomic((dir.path / "bad.lzma").string(), c.stream));
        EXPECT_FALSE(LzmaUtil::DecompressFileToString((dir.path / "bad.lzma").string()).has_value()) << c.what;
        EXPECT_EQ(logs.Count(engine::LogType::Error), 3u) << c.what;
        EXPECT_NE(logs.lines.back().second.find(c.expect), std::string::npos)
            << c.what << ": " << logs.lines.back().second;
    }
    LogLines logs;
    EXPECT_FALSE(LzmaUtil::DecompressFileToString((dir.path / "missing.lzma").string()).has_value());
    EXPECT_EQ(logs.Count(engine::LogType::Error), 1u);
}

TEST_F(LzmaUtilTest, AnnouncedSizeIsNotTrustedAndOutputIsCapped) {
    TempDir dir;
    const std::string text(200000, 'z');
    std::string stream = XzLzma(text, dir.path);
    // Within the cap but far larger than the data: decoding fails (the end marker comes
    // early) without allocating what the header claims.
    std::string lies = stream;
    // 900 MiB stays under the 1 GiB cap, so the announced size alone does not get the stream
    // refused and decoding really starts.
    const uint64_t claimed = uint64_t{900} << 20;
    for (int i = 0; i < 8; ++i) lies[5 + i] = static_cast<char>((claimed >> (8 * i)) & 0xff);
    std::string out, error;
    g_largest = 0;
    // Tracking covers just the Decode call, so allocations made while building the stream don't
    // count.
    g_track = true;
    bool ok = LzmaUtil::Decode(Span(lies), out, error);
    g_track = false;
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("corrupt"), std::string::npos) << error;
    EXPECT_LT(g_largest.load(), size_t{4} << 20);

    // Unknown size: the stream runs past a small cap and is refused.
    EXPECT_FALSE(LzmaUtil::Decode(Span(stream), out, error, 100000));
    EXPECT_NE(error.find("more than 100000 bytes"), std::string::npos) << error;
    // The cap is inclusive: exactly 200000 bytes pass with a limit of 200000.
    ASSERT_TRUE(LzmaUtil::Decode(Span(stream), out, error, text.size()));
    EXPECT_EQ(out, text);
    // Known size above the cap is refused before decoding.
    std::string known = stream;
    // Writes the true size while the end marker from xz stays in the data; the decoder must accept
    // both together.
    for (int i = 0; i < 8; ++i) known[5 + i] = static_cast<char>((uint64_t{text.size()} >> (8 * i)) & 0xff);
    EXPECT_FALSE(LzmaUtil::Decode(Span(known), out, error, 1000));
    EXPECT_NE(error.find("above the limit of 1000"), std::string::npos) << error;
    ASSERT_TRUE(LzmaUtil::Decode(Span(known), out, error));
    EXPECT_EQ(out, text);
}

TEST_F(LzmaUtilTest, UnknownSizeStreamsDecodeTheSameBytesAcrossOutputBlocks) {
    TempDir dir;
    // Sizes around the decoder's output blocks (64 KiB first, up to 8 MiB), and one
    // that spans several of the largest.
    const std::string base = SampleText();
    for (size_t size : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{65537}, size_t{(3 << 20) + 7},
                        size_t{(20 << 20) + 3}}) {
        SCOPED_TRACE(size);
        // The sample is repeated until size is reached, with the last piece cut to fit. For size 0
        // the loop never runs and an empty text is compressed.
        std::string text;
        text.reserve(size);
        while (text.size() < size) text.append(base, 0, std::min(base.size(), size - text.size()));
        const std::string stream = XzLzma(text, dir.path);
        ASSERT_EQ(stream.substr(5, 8), std::string(8, '\xff'));
        std::string out, error;
        ASSERT_TRUE(LzmaUtil::Decode(Span(stream), out, error)) << error;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing up to 20 MiB of text.
        EXPECT_TRUE(out == text);
        // A new vector has no capacity to reuse, so the growth of the result is part of what is
        // measured.
        std::vector<uint8_t> bytes;
        g_largest = 0;
        g_track = true;
        ASSERT_TRUE(LzmaUtil::Decode(Span(stream), bytes, error)) << error;
        g_track = false;
        EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == text);
        // Nothing larger than the result itself (or one 64 KiB block) is allocated.
        EXPECT_LE(g_largest.load(), std::max<size_t>(size, 64 << 10) + (1 << 20) / 4);
        // The exact cap still holds, and one byte less is refused.
        ASSERT_TRUE(LzmaUtil::Decode(Span(stream), out, error, size)) << error;
        // For size 0 the expression size - 1 would wrap to the largest size_t and lift the cap
        // instead of lowering it.
        if (size > 0) {
            EXPECT_FALSE(LzmaUtil::Decode(Span(stream), out, error, size - 1));
        }
    }
}

TEST_F(LzmaUtilTest, DevelopmentChecksWriteUngatedEngineLines) {
    TempDir dir;
    const std::string json = "{\"slots\":[1,2,3],\"name\":\"配置\"}";
    fs::create_directories(dir.path / "Config/output");
    ASSERT_TRUE(engine::WriteFileAtomic((dir.path / "Config/output/configk.ab").string(), XzLzma(json, dir.path)));
    engine::Application::Configure(dir.path.string(), dir.path.string(), dir.path.string(), "editor");
    // With all three LogUtil gates closed, the lines captured below show that the checks write to
    // the engine log directly.
    LogUtil::enableLog = LogUtil::enableWarn = LogUtil::enableError = false;
    {
        LogLines logs;
        LzmaUtil::DecompressFileTest();
        std::string written;
        ASSERT_TRUE(engine::ReadWholeFile((dir.path / "Config/output/cfgss.json").string(), written));
        EXPECT_EQ(written, json);
        ASSERT_EQ(logs.lines.size(), 1u);
        EXPECT_EQ(logs.lines[0].second, "解压完毕");
    }
    {
        LogLines logs;
        LzmaUtil::DecompressFileInMemoryTest();
        ASSERT_EQ(logs.lines.size(), 2u);
        EXPECT_EQ(logs.lines[0].second, ">>>> " + json);
        EXPECT_EQ(logs.lines[1].second, "解压完毕");
    }
    // Without the input file both checks must fail, each leaving one exception entry and no
    // completion line.
    fs::remove(dir.path / "Config/output/configk.ab");
    {
        LogLines logs;
        LzmaUtil::DecompressFileTest();
        LzmaUtil::DecompressFileInMemoryTest();
        EXPECT_EQ(logs.Count(engine::LogType::Exception), 2u);
        EXPECT_EQ(logs.lines.size(), 2u);
    }
    LogUtil::enableError = true;
    std::vector<std::string> left;
    // The output of the first, successful check must survive the failed one, and nothing else may
    // remain in the folder.
    for (auto& e : fs::directory_iterator(dir.path / "Config/output")) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"cfgss.json"}) << "no temporary file is left behind";
}

TEST_F(LzmaUtilTest, ReachableFromLua) {
    // The static makes the registration run once per process even when the test is repeated; the
    // comma expression just supplies a value to store.
    static bool exposed = (ExposeLzmaUtil(lua::Registry::Get()), true);
    (void)exposed;
    TempDir dir;
    const std::string stream = XzLzma("return 42", dir.path);
    auto env = lua::Env::Create();
    env->Globals().Set("stream", stream);
    env->DoChunk(
        "text = Corvina.LzmaUtil.DecompressBytesToString(stream)\n"
        "bytes = Corvina.LzmaUtil.DecompressBytes(stream)\n"
        "bad = Corvina.LzmaUtil.DecompressBytes('short') == nil",
        "test", lua::Table());
    EXPECT_EQ(env->Globals().Get<std::string>("text"), "return 42");
    // The byte vector reaches Lua as a string, so it can be read back like the text result.
    EXPECT_EQ(env->Globals().Get<std::string>("bytes"), "return 42");
    // The literal 'short' has 5 bytes, fewer than the 13-byte header, so the failed decode must
    // arrive in Lua as nil.
    EXPECT_TRUE(env->Globals().Get<bool>("bad"));
}

}  // namespace
}  // namespace Corvina
