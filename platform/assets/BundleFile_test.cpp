/*
 * Builds small bundles in both forms, damages them in a controlled way and checks that opening or
 * reading refuses them. Most tests go through OpenBytes, which writes the bytes to a scratch file
 * and opens it, so the real file path is exercised. Others feed tables of contents straight to
 * DecodeToc, or fork a child to test memory use under a cap. The last one checks how extensions
 * map to asset types.
 */
#include "platform/assets/BundleFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/assets/BundleTestSupport.h"

namespace engine::bundle {
namespace {

using testing::BundleScratch;

// The data region is 5 + 9000 = 9005 bytes, a total that DamagedIndexOrChunkIsCaught repeats when
// it locates the first chunk. Change both together.
std::vector<AssetInput> Assets() {
    return {{"a.txt", AssetType::Text, "alpha"}, {"b.bin", AssetType::Text, testing::SampleText(9000, 2)}};
}

std::shared_ptr<BundleFile> OpenBytes(const BundleScratch& dir, const std::string& bytes, std::string* why = nullptr) {
    // Every call with the same folder writes to the same name, replacing the file of the call
    // before.
    std::string path = dir / "f";
    testing::WriteBytes(path, bytes);
    return BundleFile::Open(path, why);
}

TEST(BundleFile, EveryTruncationIsRefused) {
    BundleScratch dir("bundle-trunc");
    for (Form form : {Form::Download, Form::Runtime}) {
        std::string full = testing::MakeBundle(Assets(), form);
        // Proves the uncut bundle opens, so the refusals below come from the cut alone.
        ASSERT_TRUE(OpenBytes(dir, full));
        // Cuts at every length below 200, where headers and tables start, then at every 97th to
        // keep the run short.
        for (size_t n = 0; n < full.size(); n += (n < 200 ? 1 : 97)) {
            EXPECT_FALSE(OpenBytes(dir, full.substr(0, n))) << "form " << int(form) << " cut at " << n;
        }
        // The runtime form fails because its chunk sizes no longer add up to the file length, the
        // download form because a byte follows the xz stream.
        EXPECT_FALSE(OpenBytes(dir, full + "x")) << "trailing byte, form " << int(form);
    }
}

TEST(BundleFile, DamagedIndexOrChunkIsCaught) {
    BundleScratch dir("bundle-damage");
    std::string full = testing::MakeBundle(Assets(), Form::Runtime);
    // Any flipped byte in the header, table of contents or chunk table is refused.
    size_t chunksAt = kHeaderSize + kRuntimeExtraSize + GetU32(reinterpret_cast<const uint8_t*>(full.data()) + 8) +
                      ChunkCount(9005, kMinChunkSize) * 8 + 4;
    // The bound mirrors OpenRuntime's layout, with the table of contents size taken from header
    // offset 8. It takes in the index checksum itself, whose damage must also be noticed.
    for (size_t i = 0; i < chunksAt; ++i) {
        std::string bad = full;
        bad[i] ^= 0x20;
        EXPECT_FALSE(OpenBytes(dir, bad)) << "byte " << i;
    }
    // A flipped byte inside chunk data opens, but reading the asset there fails.
    std::string bad = full;
    // Ten bytes from the end lies in the last chunk, which belongs to b.bin. Opening doesn't look
    // at chunk contents, so it still succeeds.
    bad[bad.size() - 10] ^= 0x55;
    auto f = OpenBytes(dir, bad);
    ASSERT_TRUE(f);
    std::string out, why;
    // a.txt fills bytes 0 to 4 of the first chunk, and Read decodes only the chunks an entry
    // touches, so damage further on doesn't reach it.
    EXPECT_TRUE(f->Read(*f->Find("a.txt"), out, &why));
    EXPECT_EQ(out, "alpha");
    EXPECT_FALSE(f->Read(*f->Find("b.bin"), out, &why));
    EXPECT_FALSE(why.empty());
}

TEST(BundleFile, DamagedDownloadStreamIsRefused) {
    BundleScratch dir("bundle-xz");
    std::string full = testing::MakeBundle(Assets(), Form::Download);
    // Starts at the first byte of the xz stream. OpenDownload compares no checksum of its own, so
    // detection here rests on the decoder and the announced length.
    for (size_t i = kHeaderSize; i < full.size(); i += 13) {
        std::string bad = full;
        bad[i] ^= 0x01;
        EXPECT_FALSE(OpenBytes(dir, bad)) << "byte " << i;
    }
}

TEST(BundleFile, HeaderAndTableLimits) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> change;
    };
    // Each case alters a single header byte. Byte 11, for one, is the last of the four that make
    // up the table of contents size at offset 8.
    std::vector<Case> cases = {
        {"magic", [](std::string& b) { b[0] = 'X'; }},
        {"version", [](std::string& b) { b[4] = 2; }},
        {"form", [](std::string& b) { b[5] = 9; }},
        {"reserved", [](std::string& b) { b[6] = 1; }},
        {"toc size huge", [](std::string& b) { b[11] = 0x7f; }},
        {"data size huge", [](std::string& b) { b[23] = 1; }},
    };
    BundleScratch dir("bundle-limits");
    std::string full = testing::MakeBundle(Assets(), Form::Download);
    for (const auto& c : cases) {
        std::string bad = full;
        c.change(bad);
        std::string why;
        EXPECT_FALSE(OpenBytes(dir, bad, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }

    // Tables whose entries lie outside the data, repeat a path or carry garbage.
    auto toc = [](std::vector<Entry> e) { return EncodeToc(e); };
    auto span = [](const std::string& s) { return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size()); };
    // The accepted case sets the limit: 0 + 10 ends exactly at the data size of 10. The next one
    // ends at 5 + 6 = 11 and is refused.
    EXPECT_TRUE(DecodeToc(span(toc({{"a", AssetType::Text, 0, 10}})), 10, nullptr));
    EXPECT_FALSE(DecodeToc(span(toc({{"a", AssetType::Text, 5, 6}})), 10, nullptr));
    // The sum wraps round to 1, so a check that merely added offset and size would let it pass.
    EXPECT_FALSE(DecodeToc(span(toc({{"a", AssetType::Text, ~0ull, 2}})), 10, nullptr)) << "offset overflow";
    // "a" and "A" collide because lookups ignore case, and the index could hold just one of them.
    EXPECT_FALSE(DecodeToc(span(toc({{"a", AssetType::Text, 0, 1}, {"A", AssetType::Text, 1, 1}})), 10, nullptr));
    EXPECT_FALSE(DecodeToc(span(toc({{"a", AssetType::Text, 0, 1}}) + "z"), 10, nullptr)) << "trailing";
    std::string countTooBig = toc({{"a", AssetType::Text, 0, 1}});
    // Alters the entry count at the start of the table, so it claims far more entries than the
    // bytes can hold.
    countTooBig[3] = 0x10;
    EXPECT_FALSE(DecodeToc(span(countTooBig), 10, nullptr));
    std::string badType = toc({{"a", AssetType::Text, 0, 1}});
    // Byte 4 follows the count and holds the first entry's type; 42 lies outside the stored range
    // of 1 to 15.
    badType[4] = 42;
    EXPECT_FALSE(DecodeToc(span(badType), 10, nullptr));
}

// A small file whose header claims the largest sizes once made the reader reserve
// 2 GiB before decoding a byte. Run with the address space capped, it must refuse the
// file with a reason instead of failing to allocate.
TEST(BundleFile, HeaderSizesReserveNothingTheFileCannotHold) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizers reserve more address space than the cap allows";
#else
    BundleScratch dir("bundle-claims");
    std::string bundle;
    ASSERT_TRUE(EncodeDownloadForm("", "x", 0, bundle, nullptr));
    // Only the header is swapped. The stream still holds a single byte, so the expected refusal is
    // that it has less than announced.
    bundle.replace(0, kHeaderSize, EncodeHeader({Form::Download, kMaxTocSize, kMaxDataSize}));
    ASSERT_LT(bundle.size(), 100u);
    testing::WriteBytes(dir / "claims", bundle);
    // The address space cap would stay with the test process, so a child takes it on and reports
    // through its exit code.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 1 GiB is below the largest claimed data size, so reserving what the header says would
        // fail here.
        rlimit cap{size_t{1} << 30, size_t{1} << 30};
        ::setrlimit(RLIMIT_AS, &cap);
        std::string why;
        try {
            // Exit code 0 means refused for the right reason, 1 any other outcome and 2 a failed
            // allocation. _exit skips destructors, so the child doesn't clean up the folder that
            // the parent still uses.
            bool refused = !BundleFile::Open(dir / "claims", &why) && why.find("less than the header announces") != std::string::npos;
            ::_exit(refused ? 0 : 1);
        } catch (const std::bad_alloc&) {
            ::_exit(2);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal also fails, because WIFEXITED is false then.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
#endif
}

}  // namespace
}  // namespace engine::bundle

namespace engine::bundle {
namespace {

TEST(BundleFile, OpenFailureTellsMissingUnreadableAndCorruptApart) {
    BundleScratch dir("bundle-why");
    std::string good = testing::MakeBundle(Assets(), Form::Runtime);
    struct Case {
        const char* what;
        std::function<std::string()> make;  // returns the path to open
        OpenFailure expected;
    };
    // Each file is made only when its case runs. The folder passes open() and is turned away by
    // the regular-file check, hence ReadError and not Missing.
    std::vector<Case> cases = {
        {"missing", [&] { return dir / "none"; }, OpenFailure::Missing},
        {"a folder", [&] { return dir.path().string(); }, OpenFailure::ReadError},
        {"empty", [&] { testing::WriteBytes(dir / "e", ""); return dir / "e"; }, OpenFailure::Corrupt},
        {"cut short", [&] { testing::WriteBytes(dir / "c", good.substr(0, good.size() / 2)); return dir / "c"; }, OpenFailure::Corrupt},
        {"garbage", [&] { testing::WriteBytes(dir / "g", std::string(100, 'g')); return dir / "g"; }, OpenFailure::Corrupt},
        {"cut download", [&] {
             std::string d = testing::MakeBundle(Assets(), Form::Download);
             // Losing 3 bytes leaves the xz stream without its proper end, which counts as damage
             // and not as a read error.
             testing::WriteBytes(dir / "d", d.substr(0, d.size() - 3));
             return dir / "d";
         }, OpenFailure::Corrupt},
        {"good", [&] { testing::WriteBytes(dir / "ok", good); return dir / "ok"; }, OpenFailure::None},
    };
    for (const auto& c : cases) {
        // Starts at a value other than None, so the good case shows that Open resets it. The null
        // error argument checks that a reason is optional.
        OpenFailure kind = OpenFailure::Corrupt;
        auto f = BundleFile::Open(c.make(), nullptr, &kind);
        EXPECT_EQ(kind, c.expected) << c.what;
        EXPECT_EQ(f != nullptr, c.expected == OpenFailure::None) << c.what;
    }
}

TEST(AssetTypeFromPath, ExtensionsMapToTypes) {
    // The last cases cover the traps: an extension on a folder, a name without a dot, and a name
    // that is nothing but an extension.
    std::vector<std::pair<const char*, AssetType>> cases = {
        {"Assets/UI/bg.png", AssetType::Texture}, {"Assets/UI/BG.PNG", AssetType::Texture},
        {"a/b.sprite", AssetType::Sprite},        {"a/b.shader", AssetType::Shader},
        {"a/b.mat", AssetType::Material},         {"a/b.prefab", AssetType::Prefab},
        {"a/b.txt", AssetType::Text},             {"a/b.png/readme", AssetType::Text},
        {"a/noext", AssetType::Text},             {"a/.png", AssetType::Text},
    };
    for (auto& [path, type] : cases) EXPECT_EQ(AssetTypeFromPath(path), type) << path;
}

}  // namespace
}  // namespace engine::bundle
