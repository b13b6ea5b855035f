/*
 * Tests digests and XOR against known values, against each other and through Lua. File cases work
 * in a temporary directory made for the test, and the in-memory functions serve as the reference
 * for the file versions.
 */
#include "host/util/SecurityUtil.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "platform/core/AtomicFile.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"

namespace Corvina {
namespace {

namespace fs = std::filesystem;

// Only a view: the text must outlive the span.
std::span<const uint8_t> Span(std::string_view s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }
std::string Text(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

struct TempDir {
    TempDir() {
        // The process id and test name keep parallel runs apart. Anything left under that name by
        // an earlier run is removed first, so a test starts with an empty directory.
        path = fs::temp_directory_path() / ("security-util-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    // Writes the file, replacing one of the same name, and returns its path. A failed write is
    // recorded as a test failure but does not stop the test.
    std::string File(const std::string& name, std::string_view data) const {
        std::string p = (path / name).string();
        EXPECT_TRUE(engine::WriteFileAtomic(p, data));
        return p;
    }
    fs::path path;
};

struct Vector {
    const char* input;
    const char* digest;
};
// RFC 1321, appendix A.5.
constexpr Vector kRfc1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(SecurityUtil, Md5MatchesRfc1321ForBytesAndFiles) {
    TempDir dir;
    for (const Vector& v : kRfc1321) {
        EXPECT_EQ(SecurityUtil::Md5(std::string_view(v.input)), v.digest) << v.input;
        EXPECT_EQ(SecurityUtil::Md5File(dir.File("v", v.input)), v.digest) << v.input;
    }
    // Several read buffers' worth: streaming gives the digest of the whole file.
    std::string big(3 * (1 << 20) + 17, '\0');
    // The product alone repeats every 256 bytes, which would make all 64 KiB blocks equal. The
    // shifted term changes from one block to the next, so a repeated or swapped block alters the
    // digest. The size makes 48 full blocks and a rest of 17 bytes.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 131 + (i >> 11));
    EXPECT_EQ(SecurityUtil::Md5File(dir.File("big", big)), SecurityUtil::Md5(std::string_view(big)));
}

TEST(SecurityUtil, Md5TruncatesToSizeDigits) {
    TempDir dir;
    const std::string file = dir.File("abc", "abc");
    const std::string full = "900150983cd24fb0d6963f7d28e17f72";
    struct Case {
        int size;
        std::string expect;
    };
    // Covers a prefix, the shortest one, the exact maximum, and the zero and negative sizes that
    // mean "no cut".
    for (const Case& c : {Case{8, full.substr(0, 8)}, Case{1, "9"}, Case{32, full}, Case{0, full}, Case{-3, full}}) {
        EXPECT_EQ(SecurityUtil::Md5(std::string_view("abc"), c.size), c.expect) << c.size;
        EXPECT_EQ(SecurityUtil::Md5File(file, c.size), c.expect) << c.size;
    }
    EXPECT_THROW(SecurityUtil::Md5(std::string_view("abc"), 33), std::out_of_range);
    // The file exists here, so the exception can only come from the size.
    EXPECT_THROW(SecurityUtil::Md5File(file, 33), std::out_of_range);
    EXPECT_THROW(SecurityUtil::Md5File((dir.path / "missing").string()), std::runtime_error);
}

TEST(SecurityUtil, XorAppliesTheKeyCyclicallyAndTwiceRestores) {
    const std::string zeros(7, '\0');
    // Zero XOR a byte is that byte, so the result shows the key stream itself: two full rounds of
    // "abc" and one more "a".
    EXPECT_EQ(Text(SecurityUtil::Xor(Span(zeros), "abc")), "abcabca") << "the key starts at its first byte";
    const std::string data = "\x01\x02\xff hello";
    std::string oneKey;
    for (char c : data) oneKey.push_back(static_cast<char>(c ^ 'K'));
    EXPECT_EQ(Text(SecurityUtil::Xor(Span(data), "K")), oneKey);

    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string random(10007, '\0');
    for (char& c : random) c = static_cast<char>(rng());
    // The keys are 1, 10 and 19 bytes long; the Chinese characters take three bytes each. The data
    // length is no multiple of 10 or 19, so those keys end partway through a round.
    for (std::string_view key :
         {std::string_view("K"), std::string_view("密钥-key"), std::string_view("0123456789abcdefXYZ")}) {
        std::vector<uint8_t> once = SecurityUtil::Xor(Span(random), key);
        EXPECT_NE(Text(once), random);
        EXPECT_EQ(Text(SecurityUtil::Xor(once, key)), random) << key;
    }
    EXPECT_TRUE(SecurityUtil::Xor({}, "").empty());
    EXPECT_TRUE(SecurityUtil::Xor({}, "k").empty());
    EXPECT_THROW(SecurityUtil::Xor(Span(data), ""), std::invalid_argument);
}

TEST(SecurityUtil, XorFileReplacesTheDestination) {
    TempDir dir;
    const std::string src = dir.File("src", "plain bytes");
    // Longer than the source, so bytes left over from the old content would show up in the
    // comparison.
    const std::string dst = dir.File("dst", "an older and longer file to be replaced");
    SecurityUtil::XorFile(src, dst, "k3y");
    std::string written;
    ASSERT_TRUE(engine::ReadWholeFile(dst, written));
    EXPECT_EQ(written, Text(SecurityUtil::Xor(Span("plain bytes"), "k3y")));
    // The second pass with the same key also undoes the first, which brings back the source text.
    SecurityUtil::XorFile(dst, dst, "k3y");  // in place
    ASSERT_TRUE(engine::ReadWholeFile(dst, written));
    EXPECT_EQ(written, "plain bytes");
    EXPECT_THROW(SecurityUtil::XorFile((dir.path / "missing").string(), dst, "k"), std::runtime_error);
    EXPECT_THROW(SecurityUtil::XorFile(src, dst, ""), std::invalid_argument);
    // The parent directories do not exist, so the write fails after a successful read.
    EXPECT_THROW(SecurityUtil::XorFile(src, (dir.path / "no/such/dir").string(), "k"), std::runtime_error);
    // The two entries are src and dst; neither the successful nor the failed calls above may add
    // another.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 2) << "no temporary file left";
}

TEST(SecurityUtil, ReachableFromLua) {
    // The static makes the registration run once per process, even when the test is repeated. The
    // comma expression only supplies a value for the initialiser.
    static bool exposed = (ExposeSecurityUtil(lua::Registry::Get()), true);
    (void)exposed;
    auto env = lua::Env::Create();
    // Leaves its results in globals for the checks below. The last call goes through pcall, so the
    // C++ exception for the empty key arrives as false and a message instead of ending the chunk.
    env->DoChunk(
        "local S = Corvina.SecurityUtil\n"
        "full = S.Md5('abc'); short = S.Md5('abc', 8)\n"
        "restored = S.Xor(S.Xor('slot data', 'key'), 'key')\n"
        "ok, err = pcall(S.Xor, 'data', '')",
        "test", lua::Table());
    EXPECT_EQ(env->Globals().Get<std::string>("full"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(env->Globals().Get<std::string>("short"), "90015098");
    EXPECT_EQ(env->Globals().Get<std::string>("restored"), "slot data");
    EXPECT_FALSE(env->Globals().Get<bool>("ok"));
    // Looks for part of the text only, so anything the binding puts around the message does not
    // matter.
    EXPECT_NE(env->Globals().Get<std::string>("err").find("key is empty"), std::string::npos);
}

}  // namespace
}  // namespace Corvina
