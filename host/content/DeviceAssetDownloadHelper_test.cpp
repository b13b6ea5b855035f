/*
 * Drives the download queue from file list to finished cache file against the test bed's content
 * server. A typical test publishes files, writes the file lists, places partial files or server
 * faults, and only then creates the helper, because its constructor reads the lists. It then
 * queues a group and steps frames until the tracker reports the state waited for. Results are
 * judged from outside: the cached bytes, the requests the server recorded with their ranges, the
 * log lines and the queue's own counters.
 */
#include "host/content/DeviceAssetDownloadHelper.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/content/DeviceAssetDownloadHelper_test.h"
#include "platform/assets/BundleFile.h"
#include "platform/core/Behaviour.h"
#include "platform/device/AndroidBridge.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"

namespace Corvina {
namespace {

using testing::DownloadTestBed;
using testing::Md5Hex;
namespace fs = std::filesystem;

// The seed decides the content. Different files in a test get different seeds, so stale or swapped
// bytes show up in a plain comparison.
std::string Bytes(size_t n, unsigned seed) { return engine::testing::SampleText(n, seed); }

// The two kinds of file end differently. The plain file must arrive byte for byte, while the
// bundle is rewritten on its way into the cache, so it is opened and its form checked instead of
// being compared with the published bytes.
TEST(DeviceAssetDownloadHelper, GroupOfABundleAndAFileArrivesInTheCache) {
    DownloadTestBed bed("dl-group");
    std::string bundle = testing::MakeDownloadBundle(20000, 1), other = Bytes(5000, 2);
    bed.WriteFileLists({bed.Publish("lobby", bundle)}, {bed.Publish("news.json", other)});
    DeviceAssetDownloadHelper helper;
    int finished = 0;
    std::vector<std::pair<std::string, std::string>> ready;
    auto group = helper.DownloadFiles({"lobby", "news.json"}, [&] { ++finished; },
                                      [&](const std::string& a, const std::string& b) { ready.emplace_back(a, b); });
    EXPECT_EQ(group->TotalSize(), static_cast<int32_t>(bundle.size() + other.size()));
    // No frame has run since the group was queued, so nothing can have been downloaded yet.
    EXPECT_FALSE(group->HasFinished());
    ASSERT_TRUE(bed.RunUntil([&] { return group->HasCompleted(); }));
    // The extra frames give a repeated finish callback time to happen; without them a count of 1
    // would not prove that it fires only once.
    bed.Frames(5);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(group->DownloadedSize(), group->TotalSize());
    EXPECT_EQ(bed.Cached("news.json"), other);
    auto f = engine::bundle::BundleFile::Open(bed.CachePath("lobby"), nullptr);
    ASSERT_TRUE(f) << "the bundle is in the cache";
    EXPECT_EQ(f->form(), engine::bundle::Form::Runtime);
    ASSERT_EQ(ready.size(), 1u) << "only the bundle has a ready callback";
    // The first argument is the digest of the bytes as downloaded, the second that of the file as
    // it now lies in the cache. Recompression makes them differ, so their order matters to a
    // caller.
    EXPECT_EQ(ready[0].first, Md5Hex(bundle));
    EXPECT_EQ(ready[0].second, Md5Hex(bed.Cached("lobby")));
    EXPECT_FALSE(fs::exists(bed.TempPath("lobby")));
    EXPECT_FALSE(fs::exists(bed.TempPath("news.json")));
    EXPECT_FALSE(helper.IsDownloading("lobby"));
}

// The partial holds bytes 0 to 999 of 5000, so the first missing byte is at offset 1000 and the
// request must start there. A single request also shows that the old prefix and the new tail
// passed the digest check together.
TEST(DeviceAssetDownloadHelper, PartialFileResumesWithRange) {
    DownloadTestBed bed("dl-range");
    std::string file = Bytes(5000, 3);
    bed.WriteFileLists({bed.Publish("a.bin", file)});
    // The helper does not exist yet, so the test makes the temporary folder itself before it puts
    // a partial there.
    fs::create_directories(bed.TempPath(""));
    engine::testing::WriteBytes(bed.TempPath("a.bin"), file.substr(0, 1000));
    DeviceAssetDownloadHelper helper;
    auto group = helper.DownloadFiles({"a.bin"}, nullptr, nullptr);
    ASSERT_TRUE(bed.RunUntil([&] { return group->HasCompleted(); }));
    auto reqs = bed.Requests("a.bin");
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].range, "bytes=1000-");
    EXPECT_EQ(bed.Cached("a.bin"), file);
}

// The partial already has all 3000 listed bytes and the right digest. A resume would have to ask
// from offset 3000, past the last byte, so the queue must recognise the complete file before it
// sends anything.
TEST(DeviceAssetDownloadHelper, CompletePartialIsMovedWithoutARequest) {
    DownloadTestBed bed("dl-complete");
    std::string file = Bytes(3000, 4);
    bed.WriteFileLists({bed.Publish("a.bin", file)});
    fs::create_directories(bed.TempPath(""));
    engine::testing::WriteBytes(bed.TempPath("a.bin"), file);
    DeviceAssetDownloadHelper helper;
    auto group = helper.DownloadFiles({"a.bin"}, nullptr, nullptr);
    ASSERT_TRUE(bed.RunUntil([&] { return group->HasCompleted(); }));
    EXPECT_TRUE(bed.Requests("a.bin").empty());
    EXPECT_EQ(bed.CountLines("File Has Been Downloaded!!!"), 1u);
    EXPECT_EQ(bed.Cached("a.bin"), file);
}

// The first try keeps the 3000 stale bytes and adds 5000 garbage ones: the size of 8000 is right
// and only the MD5 tells. The partial must then be deleted, since resuming from it could never
// give the right digest.
TEST(DeviceAssetDownloadHelper, WrongBytesNeverReachTheCache) {
    // A stale partial of an older version, then a server that sends wrong bytes twice.
    DownloadTestBed bed("dl-wrong");
    std::string file = Bytes(8000, 5), old = Bytes(8000, 6);
    bed.WriteFileLists({bed.Publish("a.bin", file)});
    fs::create_directories(bed.TempPath(""));
    engine::testing::WriteBytes(bed.TempPath("a.bin"), old.substr(0, 3000));
    // The final 2 limits the fault to two requests, so the third one gets the real bytes.
    bed.server().faults().Add({bed.RemoteUrlPath("a.bin", file), contentserver::FaultKind::Garbage, 0, 0, 0, 2});
    DeviceAssetDownloadHelper helper;
    auto group = helper.DownloadFiles({"a.bin"}, nullptr, nullptr);
    bool sawWrongInCache = false;
    ASSERT_TRUE(bed.RunUntil([&] {
        // Looked at on every poll, because a bad file that was later replaced by the good one
        // would pass a check made only at the end. The existence test comes first, as the file is
        // absent until the move.
        if (fs::exists(bed.CachePath("a.bin")) && bed.Cached("a.bin") != file) sawWrongInCache = true;
        return group->HasCompleted();
    }));
    EXPECT_FALSE(sawWrongInCache);
    EXPECT_EQ(bed.Cached("a.bin"), file);
    auto reqs = bed.Requests("a.bin");
    ASSERT_EQ(reqs.size(), 3u) << "stale partial + garbage, garbage, then the right bytes";
    EXPECT_EQ(reqs[0].range, "bytes=3000-");
    EXPECT_EQ(reqs[1].range, "") << "the bad partial was deleted: start over";
    EXPECT_EQ(reqs[2].range, "");
    EXPECT_GE(bed.CountLines("does not match its file list"), 2u);
}

// The request asks from offset 2500, but the reply carries the whole file. Appending it would give
// 2500 + 6000 = 8500 bytes, so the partial has to be started again from zero before the first body
// byte is written.
TEST(DeviceAssetDownloadHelper, ServerIgnoringRangeRestartsThePartial) {
    DownloadTestBed bed("dl-norange");
    std::string file = Bytes(6000, 7);
    bed.WriteFileLists({bed.Publish("a.bin", file)});
    fs::create_directories(bed.TempPath(""));
    engine::testing::WriteBytes(bed.TempPath("a.bin"), file.substr(0, 2500));
    bed.server().faults().Add({bed.RemoteUrlPath("a.bin", file), contentserver::FaultKind::IgnoreRange});
    DeviceAssetDownloadHelper helper;
    auto group = helper.DownloadFiles({"a.bin"}, nullptr, nullptr);
    ASSERT_TRUE(bed.RunUntil([&] { return group->HasCompleted(); }));
    EXPECT_EQ(bed.Cached("a.bin"), file);
    EXPECT_EQ(bed.Requests("a.bin").size(), 1u) << "the 200 reply replaced the partial in one go";
}

// Two replies with status 503 and then a good one make three requests, with a wait before the
// second and the third.
TEST(DeviceAssetDownloadHelper, FailedTriesRetryThreeSecondsApartAndCountAgainstTheLink) {
    DownloadTestBed bed("dl-retry");
    LinkManager::Me().RegisterLink(bed.server().baseUrl());  // two links: errors count
    std::string file = Bytes(2000, 8);
    bed.WriteFileLists({bed.Publish("a.bin", file)});
    std::string path = bed.RemoteUrlPath("a.bin", file);
    bed.server().faults().Add({path, contentserver::FaultKind::Status, 0, 503, 0, 2});
    DeviceAssetDownloadHelper helper;
    std::vector<double> times;
    size_t seen = 0;
    auto group = helper.DownloadFiles({"a.bin"}, nullptr, nullptr);
    ASSERT_TRUE(bed.RunUntil([&] {
        size_t n = bed.Requests("a.bin").size();
        // A request gets the time of the poll that first sees it, not the time it was sent. That
        // is why the checks on the gaps below allow 0.05 s less than the full wait.
        for (; seen < n; ++seen) times.push_back(bed.Now());
        return group->HasCompleted();
    }));
    ASSERT_EQ(times.size(), 3u);
    EXPECT_GE(times[1] - times[0], 3.0 - 0.05);
    EXPECT_GE(times[2] - times[1], 3.0 - 0.05);
    // Two waits of 3 s plus one second of slack. A wait that grew with each failure, such as 3 s
    // and then 6 s, would take 9 s and fail here.
    EXPECT_LT(times[2] - times[0], 6.0 + 1.0);
    // One error for each 503 reply; the successful third try neither adds to the count nor resets
    // it.
    EXPECT_EQ(LinkManager::Me().currentErrorTime, 2);
    EXPECT_EQ(bed.Cached("a.bin"), file);
}

// The second group asks for "common" while the first group's entry for it is still waiting, as no
// frame runs between the two calls. The one download must then serve both trackers and both ready
// callbacks. The .bin files are not bundles and add nothing to the ready counts.
TEST(DeviceAssetDownloadHelper, SharedBundleDownloadsOnceAndCompletesEachGroup) {
    DownloadTestBed bed("dl-shared");
    std::string shared = testing::MakeDownloadBundle(30000, 9), a = Bytes(1000, 10), b = Bytes(1500, 11);
    bed.WriteFileLists({bed.Publish("common", shared), bed.Publish("a.bin", a), bed.Publish("b.bin", b)});
    DeviceAssetDownloadHelper helper;
    int doneA = 0, doneB = 0, readyA = 0, readyB = 0;
    auto ga = helper.DownloadFiles({"common", "a.bin"}, [&] { ++doneA; }, [&](auto&, auto&) { ++readyA; });
    auto gb = helper.DownloadFiles({"b.bin", "common"}, [&] { ++doneB; }, [&](auto&, auto&) { ++readyB; });
    ASSERT_TRUE(bed.RunUntil([&] { return ga->HasCompleted() && gb->HasCompleted(); }));
    bed.Frames(5);
    EXPECT_EQ(doneA, 1);
    EXPECT_EQ(doneB, 1);
    EXPECT_EQ(readyA, 1);
    EXPECT_EQ(readyB, 1) << "both callers hear about the shared bundle";
    EXPECT_EQ(bed.Requests("common").size(), 1u);
}

TEST(DeviceAssetDownloadHelper, AtMostThreeRunAndOneStartsPerFrame) {
    DownloadTestBed bed("dl-three");
    std::vector<std::string> entries, names;
    for (int i = 0; i < 5; ++i) {
        names.push_back("f" + std::to_string(i) + ".bin");
        entries.push_back(bed.Publish(names.back(), Bytes(4000, 20 + i)));
        // The delay keeps each download running over many frames, so that later starts overlap
        // with it; with instant replies the limit might never be reached. The trailing wildcard
        // stands for the digest in the remote name.
        bed.server().faults().Add({"/zzz_assetbundle/package2023/" + names.back() + "_*", contentserver::FaultKind::Delay, 300});
    }
    bed.WriteFileLists(entries);
    DeviceAssetDownloadHelper helper;
    auto group = helper.DownloadFiles(names, nullptr, nullptr);
    size_t maxRunning = 0;
    bed.Frames(1);
    // Three downloads may run at once and five files wait, yet the first frame starts just one.
    EXPECT_EQ(helper.RunningCount(), 1u) << "one start per frame";
    ASSERT_TRUE(bed.RunUntil([&] {
        maxRunning = std::max(maxRunning, helper.RunningCount());
        return group->HasCompleted();
    }));
    // Equality checks both sides: the limit is never exceeded, and it is actually reached.
    EXPECT_EQ(maxRunning, 3u);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(fs::exists(bed.CachePath(names[i])));
}

// Progress has to include what was on disk before the request: 400 old bytes plus 800 received
// make 1200. A count of received bytes alone would stand at 800 during the stall.
TEST(DeviceAssetDownloadHelper, ProgressCountsFromThePartialLength) {
    DownloadTestBed bed("dl-progress");
    std::string file = Bytes(2000, 30);
    bed.WriteFileLists({bed.Publish("a.bin", file)});
    fs::create_directories(bed.TempPath(""));
    engine::testing::WriteBytes(bed.TempPath("a.bin"), file.substr(0, 400));
    // Half of the remaining 1600 bytes, then a stall.
    bed.server().faults().Add({bed.RemoteUrlPath("a.bin", file), contentserver::FaultKind::Stall, 2000, 0, 800, 1});
    DeviceAssetDownloadHelper helper;
    auto group = helper.DownloadFiles({"a.bin"}, nullptr, nullptr);
    // The exact value can be waited for only because the stall holds the download there; in a
    // flowing download a poll could step over it.
    ASSERT_TRUE(bed.RunUntil([&] { return group->DownloadedSize() == 1200; }, std::chrono::seconds(5)))
        << group->DownloadedSize();
    ASSERT_TRUE(bed.RunUntil([&] { return group->HasCompleted(); }));
    EXPECT_EQ(bed.Cached("a.bin"), file);
}

// Runs a test's function from the engine's per-frame update. Set onUpdate before the next frame
// runs, since calling an empty std::function throws.
struct UpdateProbe : engine::Behaviour {
    std::function<void()> onUpdate;
    void Update() override { onUpdate(); }
};

// The tries cover bytes 0 to 59999, 60000 to 119999 and 120000 to the end. The risk lies between
// them: if the tracker fell back to zero, or to an older length, while a new request starts, a
// progress bar would jump back.
TEST(DeviceAssetDownloadHelper, ProgressOfACutDownloadNeverMovesBackwards) {
    DownloadTestBed bed("dl-cut-progress");
    std::string file = Bytes(200000, 33);
    bed.WriteFileLists({bed.Publish("a.bin", file)});
    // Two tries cut after 60000 body bytes each, then the rest.
    bed.server().faults().Add({bed.RemoteUrlPath("a.bin", file), contentserver::FaultKind::Cut, 0, 0, 60000, 2});
    DeviceAssetDownloadHelper helper;
    auto group = helper.DownloadFiles({"a.bin"}, nullptr, nullptr);
    // Read where the Lua game reads it: in a per-frame update.
    auto seen = std::make_shared<std::vector<int32_t>>();
    auto* probe = engine::GameObject::Create("probe")->AddComponent<UpdateProbe>();
    // The vector and the group are captured by value as shared pointers, so they live as long as
    // the probe does, even if the engine releases it after this function has returned.
    probe->onUpdate = [seen, group] { seen->push_back(group->DownloadedSize()); };
    ASSERT_TRUE(bed.RunUntil([&] { return group->HasCompleted(); }));
    // In the frame that completes the group the probe may have read its value before the queue was
    // stepped. One more frame makes the last reading the final size.
    bed.Frames(1);
    engine::Object::Destroy(probe->gameObject());
    std::string all;
    for (int32_t v : *seen) all += std::to_string(v) + " ";
    EXPECT_TRUE(std::is_sorted(seen->begin(), seen->end())) << all;
    EXPECT_EQ(seen->back(), 200000);
    EXPECT_EQ(bed.Requests("a.bin_").size(), 3u);
    EXPECT_EQ(bed.Cached("a.bin"), file);
}

// A space of 50 counts as too little and 5000 as enough. While space is short the file stays in
// the waiting queue and no request starts; once there is room the same queue goes on without being
// asked again.
TEST(DeviceAssetDownloadHelper, ShortDiskSpaceHoldsDownloadsAndShowsTheNoticeEachFrame) {
    DownloadTestBed bed("dl-disk");
    std::string file = Bytes(1000, 31);
    bed.WriteFileLists({bed.Publish("a.bin", file)});
    const std::string disk = "com.corvina.free.slots.casino.gp.DiskUtils", popup = "com.corvina.free.slots.casino.gp.PopupManager";
    int32_t available = 50;
    // The handler reads the local variable by reference, so changing it later in the test changes
    // what the queue sees on its next check.
    engine::AndroidBridge::RegisterStatic(disk, "availableSpaceS", [&](const auto&) -> engine::AndroidValue { return available; });
    // Drops the calls recorded so far, so that the counts below belong to this queue alone.
    engine::AndroidBridge::ClearCalls();
    DeviceAssetDownloadHelper helper;
    auto group = helper.DownloadFiles({"a.bin"}, nullptr, nullptr);
    bed.Frames(4);
    auto count = [&](const std::string& call) {
        return std::count(engine::AndroidBridge::Calls().begin(), engine::AndroidBridge::Calls().end(), call);
    };
    EXPECT_EQ(count(popup + ".ShowDialogPopup"), 4);
    EXPECT_EQ(count(popup + ".HideDialogPopup"), 0);
    EXPECT_EQ(helper.RunningCount(), 0u);
    available = 5000;
    ASSERT_TRUE(bed.RunUntil([&] { return group->HasCompleted(); }));
    // Still 4 after the download: the notice stops as soon as space is back, and it is hidden
    // once, not in every frame that follows.
    EXPECT_EQ(count(popup + ".ShowDialogPopup"), 4);
    EXPECT_EQ(count(popup + ".HideDialogPopup"), 1);
    // The registered handler refers to a local variable of this test, so it must be gone before
    // the function returns.
    engine::AndroidBridge::ResetHandlers();
}

// Clearing must close the partial file but keep its bytes. The 50000 bytes received before the
// stall are what lets the second queue ask for the remaining 150000 only.
TEST(DeviceAssetDownloadHelper, ClearReleasesRunningDownloadsForTheNextQueue) {
    DownloadTestBed bed("dl-clear");
    std::string file = Bytes(200000, 32);
    bed.WriteFileLists({bed.Publish("a.bin", file)});
    bed.server().faults().Add({bed.RemoteUrlPath("a.bin", file), contentserver::FaultKind::Stall, 5000, 0, 50000, 1});
    int oldDone = 0;
    {
        DeviceAssetDownloadHelper first;
        auto group = first.DownloadFiles({"a.bin"}, [&] { ++oldDone; }, nullptr);
        // Waits until the bytes before the stall are on disk, so that the clear hits a running
        // download with a known partial length. The existence test comes first because file_size
        // throws for a missing file.
        ASSERT_TRUE(bed.RunUntil([&] { return fs::exists(bed.TempPath("a.bin")) && fs::file_size(bed.TempPath("a.bin")) >= 50000; },
                                 std::chrono::seconds(10)));
        first.ClearAllCallbacks();
        first.Clear();
        EXPECT_EQ(first.RunningCount(), 0u);
    }
    // Created after the first helper's scope has ended, so the two queues never work on the same
    // partial file at once.
    DeviceAssetDownloadHelper second;
    auto group = second.DownloadFiles({"a.bin"}, nullptr, nullptr);
    ASSERT_TRUE(bed.RunUntil([&] { return group->HasCompleted(); }));
    EXPECT_EQ(oldDone, 0) << "the cleared queue's group is not told";
    EXPECT_EQ(bed.Cached("a.bin"), file);
    auto reqs = bed.Requests("a.bin");
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[1].range, "bytes=50000-") << "the new queue resumes the released partial file";
}

// Uses the tracker alone, without a queue. With no names nothing is outstanding, so it counts as
// finished and completed from the start, and code waiting for an empty group does not hang.
TEST(DeviceAssetDownloadHelper, EmptyGroupIsFinishedAndCompleted) {
    FileDownloadHandler none;
    EXPECT_TRUE(none.HasFinished());
    EXPECT_TRUE(none.HasCompleted());
    EXPECT_EQ(none.TotalSize(), 0);
    // Names and sizes pair up by position. The second "a" is dropped together with its size,
    // giving 10 + 5 = 15 rather than 25.
    FileDownloadHandler dup({"a", "a", "b"}, {10, 10, 5}, nullptr);
    EXPECT_EQ(dup.TotalSize(), 15) << "a repeated name counts once";
}

// Names are checked twice. A bad name in a file list is logged and skipped without failing
// creation, and a bad name in a request throws. "unknown.bin" is well formed but unlisted, which
// ends in the same exception type.
TEST(DeviceAssetDownloadHelper, UnsafeOrUnknownNamesAreRefused) {
    DownloadTestBed bed("dl-names");
    std::string file = Bytes(100, 40);
    std::string md5 = Md5Hex(file);
    // The backslash entry is escaped once for C++ and once more for the JSON text, so it has twice
    // as many backslashes here as the name asked for below.
    bed.WriteFileLists({bed.Publish("ok.bin", file), "../evil|" + md5 + "|100", "sub/x.bin|" + md5 + "|100",
                        "/abs.bin|" + md5 + "|100", "back\\\\slash|" + md5 + "|100"});
    DeviceAssetDownloadHelper helper;
    EXPECT_EQ(bed.CountLines("refused"), 4u);
    for (const char* bad : {"../evil", "sub/x.bin", "/abs.bin", "back\\slash", "..", "a/../b"})
        EXPECT_THROW(helper.DownloadFiles({bad}, nullptr, nullptr), std::invalid_argument) << bad;
    EXPECT_THROW(helper.DownloadFiles({"unknown.bin"}, nullptr, nullptr), std::invalid_argument);
    // A request that throws must leave nothing behind in the queue.
    EXPECT_EQ(helper.WaitingCount(), 0u);
}

// The digest has two uses with different rules. In the remote name it must keep its listed case,
// or the path would not match the published file; when compared with the computed MD5, case must
// not matter.
TEST(DeviceAssetDownloadHelper, TheRemoteNameKeepsTheListedDigestAndABadDigestFailsTheGroup) {
    DownloadTestBed bed("dl-digests");
    std::string file = Bytes(3000, 41);
    std::string upper = Md5Hex(file);
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string remote = bed.RemotePath("up.bin", file);  // published under the digest as listed
    // The remote path ends in the 32 digits of the digest, so replacing the tail changes its case
    // and leaves the name alone.
    remote.replace(remote.size() - 32, 32, upper);
    engine::testing::WriteBytes(remote, file);
    // Both bad entries have acceptable file names, so the list is read without complaint and the
    // digest matters only when the file is asked for. One has characters that would alter the
    // remote path, the other is too short.
    bed.WriteFileLists({"up.bin|" + upper + "|3000", "bad.bin|../../x|100", "short.bin|0123|100"});
    DeviceAssetDownloadHelper helper;
    auto good = helper.DownloadFiles({"up.bin"}, nullptr, nullptr);
    ASSERT_TRUE(bed.RunUntil([&] { return good->HasCompleted(); }));
    EXPECT_EQ(bed.Cached("up.bin"), file);
    ASSERT_EQ(bed.Requests("up.bin_").size(), 1u);
    EXPECT_EQ(bed.Requests("up.bin_")[0].path, "/zzz_assetbundle/package2023/up.bin_" + upper);
    EXPECT_FALSE(good->Error());

    for (const char* name : {"bad.bin", "short.bin"}) {
        auto group = helper.DownloadFiles({name}, nullptr, nullptr);
        ASSERT_TRUE(bed.RunUntil([&] { return group->Error().has_value(); }, std::chrono::seconds(5))) << name;
        EXPECT_NE(group->Error()->find("is not 32 hexadecimal digits"), std::string::npos) << *group->Error();
        bed.Frames(200);  // no tries, no retries
        EXPECT_FALSE(group->HasCompleted());
        EXPECT_TRUE(bed.Requests(std::string(name) + "_").empty()) << name;
        // The failed name must leave the set of downloads in progress, or a later request would
        // wait on a download that no longer exists.
        EXPECT_FALSE(helper.IsDownloading(name)) << "asked again, it fails again";
    }
}

TEST(DeviceAssetDownloadHelper, MissingOrMalformedFileListFailsCreation) {
    DownloadTestBed bed("dl-lists");
    EXPECT_THROW(DeviceAssetDownloadHelper(), std::runtime_error) << "no lists";
    // Each text breaks one rule: an object instead of an array, an entry that is not a string, too
    // few fields, a size that is not a number after a well-formed digest, and text that is not
    // JSON.
    for (const char* bad : {"{}", "[1]", "[\"a|b\"]", "[\"a|0123456789abcdef0123456789abcdef|x\"]", "not json"}) {
        // Writes good lists again first, so the one replaced on the next line is the only reason
        // for the exception.
        bed.WriteFileLists({});
        engine::testing::WriteBytes(bed.CachePath("outergame_file_list.json"), bad);
        EXPECT_THROW(DeviceAssetDownloadHelper(), std::runtime_error) << bad;
    }
    bed.WriteFileLists({});
    // A million open brackets would exhaust the stack of a recursive parser without a depth limit,
    // which ends the process instead of throwing. The message is checked to prove that the limit
    // stopped it.
    engine::testing::WriteBytes(bed.CachePath("outergame_file_list.json"), std::string(1000000, '['));
    try {
        DeviceAssetDownloadHelper helper;
        ADD_FAILURE() << "a deeply nested list was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("nesting deeper than 512 levels"), std::string::npos) << e.what();
    }
}

// The number at the end of a temporary's name is the process id of its writer. A file whose writer
// is gone can never be completed, so creating the helper removes it.
TEST(DeviceAssetDownloadHelper, TemporariesOfKilledWritersLeaveTheCacheAtStart) {
    DownloadTestBed bed("dl-stale");
    bed.WriteFileLists({});
    pid_t dead = ::fork();
    // The child leaves through _exit, which skips the exit handlers and stream flushing it
    // inherited from the test process. Waiting for it below also matters: until it is reaped, its
    // process id still exists.
    if (dead == 0) ::_exit(0);
    ASSERT_GT(dead, 0);
    ::waitpid(dead, nullptr, 0);
    const std::string stale = bed.CachePath("machine_asset_info.json.tmp" + std::to_string(dead));
    engine::testing::WriteBytes(stale, std::string(5000, 'x'));
    DeviceAssetDownloadHelper helper;
    EXPECT_FALSE(std::filesystem::exists(stale));
}

// The first half shows that a Lua callback does arrive while its environment lives; without that,
// the silence checked in the second half would prove nothing.
TEST(DeviceAssetDownloadHelper, NoCompletionReachesAReplacedLuaEnvironment) {
    DownloadTestBed bed("dl-lua");
    std::string file = Bytes(3000, 50);
    bed.WriteFileLists({bed.Publish("a.bin", file), bed.Publish("b.bin", Bytes(100, 51))});
    ExposeFileDownloadHandler(lua::Registry::Get());
    ExposeDeviceAssetDownloadHelper(lua::Registry::Get());
    DeviceAssetDownloadHelper helper;
    auto env = lua::Env::Create();
    // Lua is handed a plain pointer. The helper is declared before the environment and is
    // therefore destroyed after it.
    env->Globals().Set("helper", &helper);
    env->DoChunk(R"(
        done = 0
        group = helper:DownloadFiles({"b.bin"}, function() done = done + 1 end, nil)
        total = group.TotalSize
    )", "test", lua::Table());
    EXPECT_EQ(env->Globals().Get<int>("total"), 100);
    ASSERT_TRUE(bed.RunUntil([&] { return env->Globals().Get<int>("done") == 1; }));
    env->DoChunk(R"(
        completed = group:HasCompleted() and group:HasFinished()
        downloaded = group.DownloadedSize
        empty = FileDownloadHandler.New({}, {}, nil)
        emptyCompleted = empty:HasCompleted()
    )", "test", lua::Table());
    EXPECT_TRUE(env->Globals().Get<bool>("completed"));
    EXPECT_EQ(env->Globals().Get<int>("downloaded"), 100);
    EXPECT_TRUE(env->Globals().Get<bool>("emptyCompleted"));

    // A group asked for by the old environment completes after a soft restart.
    bed.server().faults().Add({bed.RemoteUrlPath("a.bin", file), contentserver::FaultKind::Delay, 200});
    env->DoChunk(R"(late = helper:DownloadFiles({"a.bin"}, function() error("must not run") end, nil))", "test",
                 lua::Table());
    // Taken out before the environment is disposed, so the test keeps its own share of the tracker
    // and can see the download complete afterwards.
    auto late = env->Globals().Get<std::shared_ptr<FileDownloadHandler>>("late");
    env->Dispose();
    ASSERT_TRUE(bed.RunUntil([&] { return late->HasCompleted(); }));
    // The old callback raises this text, so finding it in the log would mean that the callback
    // ran. The download itself still finishes and fills the cache.
    EXPECT_EQ(bed.CountLines("must not run"), 0u);
    EXPECT_EQ(bed.Cached("a.bin"), file);
}

}  // namespace
}  // namespace Corvina
