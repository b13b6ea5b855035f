/*
 * Runs the asynchronous recompression on small bundles built in scratch folders and checks the
 * results by reading the files back. RunToEnd starts an operation and steps frames until it
 * completes, so the tests need a TestEngine alive first. Besides the result names, the tests watch
 * what is left on disk: the old output after a failure, and no stray temporary file in the folders
 * they count.
 */
#include "platform/assets/AssetBundleRecompress.h"

#include <gtest/gtest.h>

#include "platform/assets/AssetBundle.h"
#include "platform/assets/BundleFile.h"
#include "platform/assets/BundleTestSupport.h"
#include "platform/assets/TextAsset.h"
#include "platform/core/TestEngine.h"

namespace engine {
namespace {

using bundle::AssetInput;
using bundle::Form;
using testing::BundleScratch;

// SampleText gives the same text for the same arguments, which lets a test compare the loaded
// asset without keeping a copy.
std::vector<AssetInput> Assets() {
    return {{"Assets/a.txt", AssetType::Text, "alpha"},
            {"Assets/big.bytes", AssetType::Text, testing::SampleText(700000, 3)}};
}

// Counts regular files directly in dir, so a leftover temporary file shows up as one too many.
size_t FileCount(const std::filesystem::path& dir) {
    size_t n = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) n += e.is_regular_file();
    return n;
}

// A crc of 0 leaves the check off. The first expectation holds because completion needs a frame,
// and none has run yet.
std::shared_ptr<AssetBundleRecompressOperation> RunToEnd(const std::string& in, const std::string& out, uint32_t crc = 0) {
    auto op = RecompressAssetBundleAsync(in, out, crc, true);
    EXPECT_FALSE(op->isDone()) << "completes in a later frame";
    EXPECT_TRUE(testing::FramesUntil([&] { return op->isDone(); }));
    return op;
}

TEST(AssetBundleRecompress, DownloadFormBecomesRuntimeForm) {
    TestEngine engine;
    // Input and output get separate folders. The temporary file goes beside the input when both
    // share a file system, which is why the input's folder is counted below.
    BundleScratch tmp("recompress-tmp"), cache("recompress-cache");
    std::string in = tmp / "lobby", out = cache / "lobby";
    std::string original = testing::MakeBundle(Assets(), Form::Download);
    testing::WriteBytes(in, original);
    auto op = RunToEnd(in, out);
    EXPECT_TRUE(op->success) << op->humanReadableResult;
    EXPECT_EQ(op->result, "Success");
    EXPECT_EQ(testing::ReadBytes(in), original) << "input untouched";
    EXPECT_EQ(FileCount(tmp.path()), 1u) << "no temporary file left";
    auto f = bundle::BundleFile::Open(out, nullptr);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->form(), Form::Runtime);
    auto b = AssetBundle::LoadFromFile(out);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->LoadAsset<TextAsset>("Assets/big.bytes")->text(), testing::SampleText(700000, 3));
}

TEST(AssetBundleRecompress, InPlaceAndRuntimeInput) {
    TestEngine engine;
    BundleScratch dir("recompress-inplace");
    std::string path = dir / "lobby";
    testing::WriteBytes(path, testing::MakeBundle(Assets(), Form::Download));
    EXPECT_TRUE(RunToEnd(path, path)->success);
    EXPECT_EQ(bundle::BundleFile::Open(path, nullptr)->form(), Form::Runtime);
    // The path now holds the runtime form, so the second run takes the copying route and its
    // output must match byte for byte.
    std::string runtime = testing::ReadBytes(path);
    auto again = RunToEnd(path, dir / "copy");
    EXPECT_TRUE(again->success) << "a runtime bundle is accepted as it is";
    EXPECT_EQ(testing::ReadBytes(dir / "copy"), runtime);
    // The bundle and its copy, with nothing left over from either run.
    EXPECT_EQ(FileCount(dir.path()), 2u);
}

TEST(AssetBundleRecompress, CrcIsCheckedWhenGiven) {
    TestEngine engine;
    BundleScratch dir("recompress-crc");
    std::string in = dir / "b";
    testing::WriteBytes(in, testing::MakeBundle(Assets(), Form::Download));
    std::string toc, data;
    // LayOut gives the table and the data separately. The checksum covers the data alone, as the
    // expected CRC does.
    bundle::LayOut(Assets(), toc, data, nullptr);
    uint32_t crc = bundle::Crc32({reinterpret_cast<const uint8_t*>(data.data()), data.size()});
    EXPECT_TRUE(RunToEnd(in, dir / "good", crc)->success);
    // Flipping the lowest bit is enough to make the value wrong while the bundle stays intact.
    auto bad = RunToEnd(in, dir / "bad", crc ^ 1);
    EXPECT_FALSE(bad->success);
    EXPECT_EQ(bad->result, "NotMatchingCrc");
    // The mismatch is found only after the whole output is written, yet the file must not appear
    // under its final name.
    EXPECT_FALSE(std::filesystem::exists(dir / "bad"));
}

TEST(AssetBundleRecompress, FailuresLeaveTheOutputAsItWas) {
    TestEngine engine;
    BundleScratch dir("recompress-fail");
    std::string full = testing::MakeBundle(Assets(), Form::Download);
    struct Case {
        const char* what;
        std::string bytes;
        const char* result;
    };
    std::string flipped = full;
    // Changes a single bit in the middle of the file, well past the header, so the damage has to
    // be noticed while decompressing.
    flipped[full.size() / 2] ^= 0x40;
    std::vector<Case> cases = {
        {"missing", "", "FailedRead"},
        {"not a bundle", "plain text, long enough to hold a header", "NotValidAssetBundle"},
        {"cut short", full.substr(0, full.size() - 100), "FailedDecompression"},
        {"flipped byte", flipped, "FailedDecompression"},
        {"trailing bytes", full + "zz", "FailedDecompression"},
    };
    for (const auto& c : cases) {
        std::string in = dir / "in", out = dir / "out";
        std::filesystem::remove(in);
        // The first letter picks out the "missing" case, whose input must not exist. Another label
        // beginning with m would lose its input too.
        if (*c.what != 'm') testing::WriteBytes(in, c.bytes);
        testing::WriteBytes(out, "previous");
        auto op = RunToEnd(in, out);
        EXPECT_FALSE(op->success) << c.what;
        EXPECT_EQ(op->result, c.result) << c.what;
        EXPECT_FALSE(op->humanReadableResult.empty()) << c.what;
        EXPECT_EQ(testing::ReadBytes(out), "previous") << c.what;
        // The old output is there in each case, and the input in all but the missing one, hence 1
        // or 2 files.
        EXPECT_EQ(FileCount(dir.path()), *c.what == 'm' ? 1u : 2u) << c.what << ": temporary file left";
    }
    // An empty path is refused in the call itself, before an operation exists.
    EXPECT_THROW(RecompressAssetBundleAsync("", dir / "x"), std::invalid_argument);
}

}  // namespace
}  // namespace engine
