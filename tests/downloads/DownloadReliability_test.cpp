// The download queue under faults: cut connections, stale partial files, servers
// that ignore "Range" or send wrong bytes, and a process killed mid-work.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>

#include "host/content/DeviceAssetDownloadHelper_test.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/BundleFile.h"
#include "platform/assets/TextAsset.h"

extern char** environ;

namespace Corvina {
namespace {

using contentserver::FaultKind;
using testing::DownloadTestBed;
using testing::Md5Hex;
namespace fs = std::filesystem;

// The cached bundle is a valid runtime bundle holding the payload of seed.
::testing::AssertionResult HoldsBundle(const std::string& path, size_t size, unsigned seed) {
    // The result converts to bool and also carries a message, so the same function serves in
    // EXPECT_TRUE and in a plain condition. The published bundle is recompressed after its
    // download, so finding the runtime form means that both steps were finished.
    auto f = engine::bundle::BundleFile::Open(path, nullptr);
    if (!f) return ::testing::AssertionFailure() << path << " is not a valid bundle";
    if (f->form() != engine::bundle::Form::Runtime) return ::testing::AssertionFailure() << path << " was not recompressed";
    std::string payload;
    if (!f->Read(*f->Find("Assets/Data/payload.bytes"), payload, nullptr) || payload != engine::testing::SampleText(size, seed))
        return ::testing::AssertionFailure() << path << " holds the wrong payload";
    return ::testing::AssertionSuccess();
}

// Every file in the cache folder is a complete, correct copy of what the list names.
void ExpectCacheHoldsOnlyGoodFiles(const DownloadTestBed& bed, const std::map<std::string, unsigned>& seeds, size_t size) {
    // The iterator does not descend, so the UserTemp folder with its partial files is skipped as a
    // directory. The file lists are skipped by name, and any other file must be listed in seeds.
    for (auto& e : fs::directory_iterator(bed.dataPath() / "GameCache")) {
        if (!e.is_regular_file()) continue;
        std::string n = e.path().filename().string();
        if (n.ends_with("_file_list.json")) continue;
        ASSERT_TRUE(seeds.count(n)) << "unexpected file in the cache: " << n;
        EXPECT_TRUE(HoldsBundle(e.path().string(), size, seeds.at(n)));
    }
}

TEST(DownloadReliability, FiftyCutDownloadsOfAFiveMegabyteBundleAllComplete) {
    constexpr size_t kSize = 5u << 20;
    DownloadTestBed bed("rel-cut");
    std::string bundle = testing::MakeDownloadBundle(kSize, 1);
    // A fixed seed repeats the same sequence of cuts in each run, so a failure can be reproduced
    // with the same build.
    std::mt19937 rng(20261227);
    // The range leaves out 0 and the full size, so at least one byte arrives before the cut and at
    // least one is missing. Each retry therefore has something to resume.
    std::uniform_int_distribution<size_t> cutAt(1, bundle.size() - 1);
    constexpr int kRounds = 10, kPerRound = 5;
    std::vector<std::string> entries, names;
    for (int i = 0; i < kPerRound; ++i) {
        names.push_back("bundle" + std::to_string(i));
        // All five names carry the same bytes, so one digest and one seed are enough for the
        // checks.
        entries.push_back(bed.Publish(names.back(), bundle));
    }
    bed.WriteFileLists(entries);
    for (int round = 0; round < kRounds; ++round) {
        for (const auto& n : names) {
            // Removing the cached copy makes the file due again in this round. The final 1 in the
            // fault limits it to a single request, so the retry gets through.
            fs::remove(bed.CachePath(n));
            bed.server().faults().Add({bed.RemoteUrlPath(n, bundle), FaultKind::Cut, 0, 0, cutAt(rng), 1});
        }
        DeviceAssetDownloadHelper helper;
        int completions = 0, readies = 0;
        bool digestsMatch = true;
        // The first callback belongs to the group and must run once, the second runs once per
        // file. The digest it receives is that of the downloaded bytes, not of the recompressed
        // file that ends up in the cache.
        auto group = helper.DownloadFiles(names, [&] { ++completions; }, [&](const std::string& downloaded, const std::string&) {
            ++readies;
            digestsMatch = digestsMatch && downloaded == Md5Hex(bundle);
        });
        ASSERT_TRUE(bed.RunUntil([&] { return group->HasCompleted(); }, std::chrono::seconds(120))) << "round " << round;
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(readies, kPerRound);
        EXPECT_TRUE(digestsMatch);
        for (const auto& n : names) ASSERT_TRUE(HoldsBundle(bed.CachePath(n), kSize, 1)) << "round " << round;
    }
    // Every download was cut once and resumed from where it stopped.
    size_t resumed = 0;
    // Only a resumed request carries a range. With 10 rounds of 5 files, 50 such requests mean one
    // resume per download and none that began again from the start.
    for (auto& r : bed.Requests("/bundle")) resumed += !r.range.empty();
    EXPECT_EQ(resumed, static_cast<size_t>(kRounds * kPerRound));
}

TEST(DownloadReliability, StalePartialOfAnOlderVersionGivesWayToTheRightFile) {
    DownloadTestBed bed("rel-stale");
    std::string v1 = testing::MakeDownloadBundle(400000, 1), v2 = testing::MakeDownloadBundle(400000, 2);
    bed.WriteFileLists({bed.Publish("lobby", v2)});
    // An empty name gives the folder for partial files itself, which has to exist before a
    // leftover can be placed in it.
    fs::create_directories(bed.TempPath(""));
    for (size_t keep : {v1.size() / 2, v1.size()}) {  // an older partial, and a complete older file
        fs::remove(bed.CachePath("lobby"));
        // The leftover is cut to the size of the new file at most. In the second round it can
        // therefore be as long as the right file, and then only its content shows that it is
        // wrong.
        engine::testing::WriteBytes(bed.TempPath("lobby"), v1.substr(0, std::min(keep, v2.size())));
        DeviceAssetDownloadHelper helper;
        auto group = helper.DownloadFiles({"lobby"}, nullptr, nullptr);
        bool oldInCache = false;
        ASSERT_TRUE(bed.RunUntil([&] {
            // Checked at every step of the loop, so even a short appearance counts. A half-written
            // file in the cache would also set the flag, since it does not open as a valid bundle.
            if (fs::exists(bed.CachePath("lobby")) && !HoldsBundle(bed.CachePath("lobby"), 400000, 2)) oldInCache = true;
            return group->HasCompleted();
        }));
        EXPECT_FALSE(oldInCache);
        EXPECT_TRUE(HoldsBundle(bed.CachePath("lobby"), 400000, 2));
    }
}

TEST(DownloadReliability, ServerIgnoringRangeAfterACut) {
    DownloadTestBed bed("rel-norange");
    std::string bundle = testing::MakeDownloadBundle(1u << 20, 3);
    bed.WriteFileLists({bed.Publish("lobby", bundle)});
    std::string path = bed.RemoteUrlPath("lobby", bundle);
    // The first request uses up the cut, and the second fault has no count and applies to the
    // retry. That retry asks for the last two thirds but receives everything. Appending it to the
    // third already stored would give 4/3 of the size, so the stored part has to be dropped.
    bed.server().faults().Add({path, FaultKind::Cut, 0, 0, bundle.size() / 3, 1});
    bed.server().faults().Add({path, FaultKind::IgnoreRange});
    DeviceAssetDownloadHelper helper;
    auto group = helper.DownloadFiles({"lobby"}, nullptr, nullptr);
    ASSERT_TRUE(bed.RunUntil([&] { return group->HasCompleted(); }));
    EXPECT_TRUE(HoldsBundle(bed.CachePath("lobby"), 1u << 20, 3));
    auto reqs = bed.Requests("lobby");
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_FALSE(reqs[1].range.empty()) << "the second try asked for the rest and got the whole file";
}

TEST(DownloadReliability, WrongBytesTwiceThenRightOnes) {
    DownloadTestBed bed("rel-garbage");
    std::string bundle = testing::MakeDownloadBundle(1u << 20, 4);
    bed.WriteFileLists({bed.Publish("lobby", bundle)});
    // The last number limits the fault to two requests, so the third gets the right bytes. The
    // three requests below also show that the queue tries again after a digest mismatch.
    bed.server().faults().Add({bed.RemoteUrlPath("lobby", bundle), FaultKind::Garbage, 0, 0, 0, 2});
    DeviceAssetDownloadHelper helper;
    std::string downloadedMd5;
    auto group = helper.DownloadFiles({"lobby"}, nullptr, [&](const std::string& d, const std::string&) { downloadedMd5 = d; });
    ASSERT_TRUE(bed.RunUntil([&] { return group->HasCompleted(); }));
    EXPECT_EQ(bed.Requests("lobby").size(), 3u);
    // The callback reports the digest of the good download, not that of a rejected attempt.
    EXPECT_EQ(downloadedMd5, Md5Hex(bundle));
    EXPECT_TRUE(HoldsBundle(bed.CachePath("lobby"), 1u << 20, 4));
}

// Runs the driver; returns its pid.
pid_t StartDriver(const DownloadTestBed& bed, const std::string& url, const std::vector<std::string>& names) {
    std::vector<std::string> args = {DOWNLOAD_DRIVER, bed.dataPath().string(), url};
    args.insert(args.end(), names.begin(), names.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Callers must check for -1 before using the result, because kill with that value would reach
    // far more than the driver.
    if (posix_spawn(&pid, DOWNLOAD_DRIVER, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

int WaitExit(pid_t pid) {
    // Waits without a limit and puts both kinds of ending into one number: an exit code is 0 or
    // more, a signal is negative, so SIGKILL gives -9.
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

template <class Pred>
bool PollFor(Pred pred, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the clock, so it is checked at least once even with a limit
    // of zero. The short sleep keeps the poll fast enough to catch a state that lasts only a
    // moment.
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

bool RecompressionInProgress(const DownloadTestBed& bed) {
    // The folder may not exist yet while the driver is starting. With the error code the loop then
    // runs over nothing instead of throwing.
    std::error_code ec;
    for (auto& e : fs::directory_iterator(bed.dataPath() / "GameCache/UserTemp", ec))
        if (e.path().filename().string().find(".partial-") != std::string::npos) return true;
    return false;
}

TEST(DownloadReliability, KilledMidDownloadAndMidRecompressionThenFinishes) {
    constexpr size_t kSize = 24u << 20;  // large enough that recompression takes a while
    // The downloads run in a separate driver process in real time, which a virtual clock in this
    // process could not move forward.
    DownloadTestBed bed("rel-kill", /*virtualClock=*/false);
    std::string bundle = testing::MakeDownloadBundle(kSize, 5);
    bed.WriteFileLists({bed.Publish("lobby", bundle)});
    std::string url = bed.server().baseUrl();
    const std::map<std::string, unsigned> seeds = {{"lobby", 5}};

    // Mid-download: the server stalls after a third of the file.
    bed.server().faults().Add({bed.RemoteUrlPath("lobby", bundle), FaultKind::Stall, 20000, 0, bundle.size() / 3, 1});
    pid_t pid = StartDriver(bed, url, {"lobby"});
    ASSERT_GT(pid, 0);
    // Waiting for the file size makes sure that the first third is on disk before the kill, since
    // the resume position checked later depends on it.
    ASSERT_TRUE(PollFor([&] { return fs::exists(bed.TempPath("lobby")) && fs::file_size(bed.TempPath("lobby")) >= bundle.size() / 3; },
                        std::chrono::seconds(30)));
    kill(pid, SIGKILL);
    // -SIGKILL shows that the driver was still at work when it was killed and had not ended by
    // itself.
    EXPECT_EQ(WaitExit(pid), -SIGKILL);
    EXPECT_FALSE(fs::exists(bed.CachePath("lobby")));
    ExpectCacheHoldsOnlyGoodFiles(bed, seeds, kSize);
    bed.server().faults().Clear();

    // Mid-recompression: the download resumes, then the process dies while writing the runtime form.
    pid = StartDriver(bed, url, {"lobby"});
    ASSERT_GT(pid, 0);
    bool caught = PollFor([&] { return RecompressionInProgress(bed); }, std::chrono::seconds(60));
    // The kill comes before the assertion, so the driver is not left running when the window was
    // missed. Its ending is not checked, because it may have finished first.
    kill(pid, SIGKILL);
    WaitExit(pid);
    ASSERT_TRUE(caught) << "the recompression window was missed";
    // The file must not appear under its final name until the recompression is complete, so at
    // this point the cache has no copy at all.
    EXPECT_FALSE(fs::exists(bed.CachePath("lobby")));
    ExpectCacheHoldsOnlyGoodFiles(bed, seeds, kSize);
    auto ranges = bed.Requests("lobby");
    ASSERT_GE(ranges.size(), 2u);
    // The range is open-ended and starts at the first missing byte. With a third of the file
    // stored as bytes 0 to N - 1, the request asks for "bytes=N-".
    EXPECT_EQ(ranges[1].range, "bytes=" + std::to_string(bundle.size() / 3) + "-") << "resumed where the first run stopped";

    // The next run finishes the group from the complete partial without downloading again.
    size_t before = bed.Requests("lobby").size();
    pid = StartDriver(bed, url, {"lobby"});
    EXPECT_EQ(WaitExit(pid), 0);
    EXPECT_EQ(bed.Requests("lobby").size(), before);
    EXPECT_TRUE(HoldsBundle(bed.CachePath("lobby"), kSize, 5));
    EXPECT_FALSE(RecompressionInProgress(bed)) << "leftover temporary files are removed";
    // Once the cached copy is in place the partial is gone too, so a later update of this bundle
    // starts without old bytes.
    EXPECT_FALSE(fs::exists(bed.TempPath("lobby")));
    ExpectCacheHoldsOnlyGoodFiles(bed, seeds, kSize);
}

}  // namespace
}  // namespace Corvina
