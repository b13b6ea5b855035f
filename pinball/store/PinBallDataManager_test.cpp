/*
 * Tests the move store at three levels: stores built directly by FromBytes or ForRecorder, the
 * process-wide instance through the PinBallStore fixture, and the Lua binding on top of it.
 * Helpers build move files in memory, and endFrame mostly serves as the label that tells one run
 * from another. Recorder tests use a folder of their own under the build tree, because the file on
 * disk is part of what they check. The working folder, the random source and the store are shared
 * by the whole process, so a change to one has to be undone before the next test.
 */
#include "pinball/store/PinBallDataManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <set>

#include "host/content/AssetsManager.h"
#include "host/util/AppSetting.h"
#include "pinball/store/RegisterLua.h"
#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"

namespace Corvina {
namespace {

namespace fs = std::filesystem;

// Leaves the id at 0; MakeFile assigns it when the run gets its place.
Pinball_moves MakeRun(const std::string& port, const std::string& bucket, int endFrame) {
    Pinball_moves run;
    run.set_port(port);
    run.set_bucket(bucket);
    run.set_endframe(endFrame);
    return run;
}

// A move file: each key gets the given runs, ids in order of appearance.
All_moves MakeFile(const std::vector<std::pair<std::string, std::vector<Pinball_moves>>>& keys) {
    All_moves file;
    for (const auto& [key, runs] : keys) {
        auto& list = (*file.mutable_movedic())[key];
        for (auto run : runs) {
            // The count before the append is the position the run will get, the same numbering
            // AddToDict uses.
            run.set_id(file.allmoves_size());
            list.add_idlist(run.id());
            *file.add_allmoves() = run;
        }
    }
    return file;
}

std::string Bytes(const All_moves& m) { return m.SerializeAsString(); }

rapidjson::Document ParseJson(const std::string& json) {
    rapidjson::Document d;
    d.Parse(json.c_str());
    // EXPECT is used because ASSERT needs a function returning void; the JSON is printed to show
    // what failed.
    EXPECT_FALSE(d.HasParseError()) << json;
    return d;
}

// A fresh folder under the build tree.
std::string Folder(const std::string& name) {
    fs::path p = fs::path(CORVINA_BINARY_DIR) / "pinball-tests" / name;
    // Clears what an earlier run left, since ForRecorder would continue an old move file instead
    // of starting empty.
    fs::remove_all(p);
    fs::create_directories(p);
    return p.string();
}

// Counts engine error lines while alive.
struct ErrorLines {
    std::vector<std::string> lines;
    int hook;
    ErrorLines() {
        // The hook captures this, so the object must stay where it is until the destructor removes
        // the hook.
        hook = engine::Debug::AddHook([this](const std::string& c, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error) lines.push_back(c);
        });
    }
    ~ErrorLines() { engine::Debug::RemoveHook(hook); }
};

// Draws the given indices in turn from the engine's random source.
struct ScriptedRandom {
    explicit ScriptedRandom(std::vector<uint32_t> v) {
        // The list repeats from the start once used up, so a short script serves any number of
        // draws. It must not be empty, or the modulo divides by zero.
        engine::Random::SetSource([v, i = size_t(0)]() mutable { return v[i++ % v.size()]; });
    }
    ~ScriptedRandom() { engine::Random::SetSource(nullptr); }
};

TEST(PinBallDataManager, KeysArePortThreeCountsAndBucketJoinedWithPercent) {
    auto keys = PinBallDataManager::AllKeys();
    ASSERT_EQ(keys.size(), size_t(PinBallDataManager::totalEntry));
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
    EXPECT_EQ(keys.front(), "Port1%0%0%0%reward1");
    EXPECT_EQ(keys[1], "Port1%0%0%0%reward2") << "bucket innermost";
    // Eleven buckets come before the third count moves on, so entry 11 is the first with c3 = 1.
    EXPECT_EQ(keys[11], "Port1%0%0%1%reward1");
    EXPECT_EQ(keys.back(), "Port5%3%3%3%reward11");
    EXPECT_THAT(keys, testing::Contains("Port5%1%1%0%reward8"));
}

TEST(PinBallDataManager, GetPathHandsOutARecordedRunAsCanonicalJson) {
    // This run takes id 0, so the one examined below gets id 1 and its id shows in the JSON, where
    // proto3 leaves out zeros.
    Pinball_moves first = MakeRun("Port2", "reward3", 0);
    Pinball_moves run = MakeRun("Port2", "reward3", 212);
    run.mutable_startpos()->set_x(1.5f);
    run.mutable_startpos()->set_y(-2.25f);
    auto* hit = run.add_hits();
    hit->set_frame(17);
    hit->set_obstacleindex(1001);
    hit->mutable_pos()->set_x(0.5f);
    hit->mutable_velocity();  // (0, 0): an empty object
    auto* reward = run.add_rewards();
    reward->set_rewardid(42);
    reward->set_count(2);
    auto store = PinBallDataManager::FromBytes(Bytes(MakeFile({{"Port1%0%0%0%reward1", {first}},
                                                               {"Port2%1%0%3%reward3", {run}}})));

    auto d = ParseJson(store->GetPath("Port2%1%0%3%reward3"));
    EXPECT_EQ(d["id"].GetInt(), 1);
    EXPECT_STREQ(d["port"].GetString(), "Port2");
    EXPECT_STREQ(d["bucket"].GetString(), "reward3");
    EXPECT_EQ(d["endFrame"].GetInt(), 212);
    EXPECT_DOUBLE_EQ(d["startPos"]["x"].GetDouble(), 1.5);
    EXPECT_DOUBLE_EQ(d["startPos"]["y"].GetDouble(), -2.25);
    ASSERT_EQ(d["hits"].Size(), 1u);
    const auto& h = d["hits"][0];
    EXPECT_EQ(h["frame"].GetInt(), 17);
    EXPECT_EQ(h["ObstacleIndex"].GetInt(), 1001);
    EXPECT_DOUBLE_EQ(h["pos"]["x"].GetDouble(), 0.5);
    EXPECT_FALSE(h["pos"].HasMember("y")) << "0 is left out";
    EXPECT_TRUE(h["velocity"].IsObject());
    EXPECT_EQ(h["velocity"].MemberCount(), 0u);
    ASSERT_EQ(d["rewards"].Size(), 1u);
    EXPECT_EQ(d["rewards"][0]["rewardId"].GetInt(), 42);
    EXPECT_EQ(d["rewards"][0]["count"].GetInt(), 2);

    auto plain = ParseJson(store->GetPath("Port1%0%0%0%reward1"));
    EXPECT_FALSE(plain.HasMember("id")) << "id 0 is the default";
    EXPECT_FALSE(plain.HasMember("rewards"));
    EXPECT_FALSE(plain.HasMember("hits"));
    EXPECT_FALSE(plain.HasMember("startPos")) << "an absent vector";
    EXPECT_FALSE(plain.HasMember("endFrame"));
}

TEST(PinBallDataManager, EachRunOfAKeyIsDrawnThroughTheEngineRandom) {
    auto store = PinBallDataManager::FromBytes(Bytes(MakeFile({
        {"Port3%0%0%0%reward5", {MakeRun("Port3", "reward5", 10), MakeRun("Port3", "reward5", 11), MakeRun("Port3", "reward5", 12)}},
        {"Port4%0%0%0%reward5", {MakeRun("Port4", "reward5", 20)}},
    })));
    // With three runs, the value 5 is expected to land on index 2, its remainder, which gives
    // endFrame 12 again.
    ScriptedRandom random({2, 0, 1, 5});
    std::vector<int> frames;
    for (int i = 0; i < 4; ++i) frames.push_back(ParseJson(store->GetPath("Port3%0%0%0%reward5"))["endFrame"].GetInt());
    EXPECT_EQ(frames, (std::vector<int>{12, 10, 11, 12})) << "uniform index in [0, 3)";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ParseJson(store->GetPath("Port4%0%0%0%reward5"))["endFrame"].GetInt(), 20);
}

TEST(PinBallDataManager, TheMissingBucketTenIsServedFromBucketEight) {
    // The file holds no reward10 key, so the 99 can come only from the redirect in GetPath.
    auto store = PinBallDataManager::FromBytes(Bytes(MakeFile({{"Port5%1%1%0%reward8", {MakeRun("Port5", "reward8", 99)}}})));
    EXPECT_EQ(ParseJson(store->GetPath("Port5%1%1%0%reward10"))["endFrame"].GetInt(), 99);
    EXPECT_THROW(store->GetPath("Port4%1%1%0%reward10"), std::out_of_range) << "only that one key is redirected";
}

TEST(PinBallDataManager, KeysWithoutARunFailTheCall) {
    // One run is held, so id 0 is the sole valid one; 7 lies past the end and -1 before the start,
    // and both must be refused before allmoves is indexed.
    All_moves file = MakeFile({{"Port1%0%0%0%reward1", {MakeRun("Port1", "reward1", 5)}}});
    (*file.mutable_movedic())["Port1%0%0%0%reward2"];  // an empty list
    (*file.mutable_movedic())["Port1%0%0%0%reward3"].add_idlist(7);  // a run the file does not hold
    (*file.mutable_movedic())["Port1%0%0%0%reward4"].add_idlist(-1);
    auto store = PinBallDataManager::FromBytes(Bytes(file));
    for (const char* key : {"Port9%0%0%0%reward1", "", "Port1%0%0%0%reward2", "Port1%0%0%0%reward3", "Port1%0%0%0%reward4"})
        EXPECT_THROW(store->GetPath(key), std::out_of_range) << key;
    try {
        store->GetPath("nope");
    } catch (const std::out_of_range& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("'nope'"));
    }
    EXPECT_EQ(ParseJson(store->GetPath("Port1%0%0%0%reward1"))["endFrame"].GetInt(), 5) << "nothing changed";
}

TEST(PinBallDataManager, MalformedBytesAreRejected) {
    for (std::string bad : {std::string("\xff\xff\xff"), std::string("\x0a\x05\x01", 3), std::string("not a move file at all")})
        EXPECT_THROW(PinBallDataManager::FromBytes(bad), std::runtime_error) << bad;
    // No bytes at all is valid input and gives an empty store; the failure comes when a run is
    // asked for.
    auto empty = PinBallDataManager::FromBytes("");
    EXPECT_EQ(empty->filedata().allmoves_size(), 0);
    EXPECT_THROW(empty->GetPath("Port1%0%0%0%reward1"), std::out_of_range);
}

TEST(PinBallDataManager, FillStateCountsTheKeysThatHoldThreeRuns) {
    auto r = MakeRun("Port1", "reward1", 1);
    // The two counted keys hold three runs each. The second falls one short, and NotAKey has
    // enough runs but is no key that AllKeys lists.
    auto store = PinBallDataManager::FromBytes(Bytes(MakeFile({
        {"Port1%0%0%0%reward1", {r, r, r}},
        {"Port1%0%0%0%reward2", {r, r}},
        {"Port2%3%3%3%reward11", {r, r, r}},
        {"NotAKey", {r, r, r}},
    })));
    EXPECT_EQ(store->fullEntry(), 2);
    EXPECT_EQ(store->isFull(), (std::set<std::string>{"Port1%0%0%0%reward1", "Port2%3%3%3%reward11"}));
    EXPECT_EQ(store->moveIndex(), 0) << "game mode appends to an empty message";
    EXPECT_EQ(store->data().allmoves_size(), 0);
}

// One peg hit and one wall hit, so tests can see that hits keep index 1001 while rewards drop it.
PinBallResult MakeResult(int endFrame) {
    PinBallResult r;
    r.sp = {0.25f, 3.0f};
    r.h = {{4, 7, {1, 2}, {0.5f, -0.5f}}, {9, 1001, {-1, 0}, {0.1f, 0.2f}}};
    r.ef = endFrame;
    r.b = "reward4";
    r.p = "Port2";
    return r;
}

All_moves ReadMoveFile(const std::string& folder) {
    // A fresh read from disk, so it sees what Save wrote and not what the store holds in memory.
    std::string bytes;
    EXPECT_TRUE(engine::ReadWholeFile(folder + "/" + PinBallDataManager::TargetPath, bytes));
    All_moves m;
    EXPECT_TRUE(m.ParseFromString(bytes));
    return m;
}

TEST(PinBallDataManager, RecorderFillsKeysAndRewritesTheFileAsEachOneFills) {
    const std::string folder = Folder("recorder-fill");
    auto store = PinBallDataManager::ForRecorder(folder);
    ASSERT_TRUE(fs::exists(folder + "/PllinkoData_test1.dat")) << "created empty";
    EXPECT_EQ(fs::file_size(folder + "/PllinkoData_test1.dat"), 0u);
    const std::string key = "Port2%1%0%0%reward4";

    // Of these indices 1, 7 and 99 survive: 0, 100, 1001 and -3 fall outside 1 to 99. The order of
    // the result is that of the map's keys, not of this list.
    store->WriteToProto(MakeResult(100), {{0, 5}, {1, 2}, {7, 1}, {99, 3}, {100, 1}, {1001, 4}, {-3, 1}}, key);
    const auto& first = store->data().allmoves(0);
    EXPECT_EQ(first.id(), 0);
    EXPECT_EQ(first.port(), "Port2");
    EXPECT_EQ(first.bucket(), "reward4");
    EXPECT_EQ(first.endframe(), 100);
    EXPECT_FLOAT_EQ(first.startpos().y(), 3.0f);
    ASSERT_EQ(first.hits_size(), 2);
    EXPECT_EQ(first.hits(1).frame(), 9);
    EXPECT_EQ(first.hits(1).obstacleindex(), 1001);
    EXPECT_FLOAT_EQ(first.hits(0).velocity().y(), -0.5f);
    std::vector<std::pair<int, int>> rewards;
    for (const auto& r : first.rewards()) rewards.emplace_back(r.rewardid(), r.count());
    EXPECT_EQ(rewards, (std::vector<std::pair<int, int>>{{1, 2}, {7, 1}, {99, 3}})) << "only peg indices 1..99";
    EXPECT_EQ(fs::file_size(folder + "/PllinkoData_test1.dat"), 0u) << "no write until the key fills";

    // A run for another key comes in between, so the ids under this key are 0, 1 and 3 and not
    // consecutive.
    store->WriteToProto(MakeResult(101), {}, key);
    store->WriteToProto(MakeResult(102), {}, "Port1%0%0%0%reward1");
    store->WriteToProto(MakeResult(103), {}, key);
    EXPECT_EQ(store->fullEntry(), 1);
    // The save set off by the third run writes the whole message, so the other key's single run,
    // id 2, is on disk as well.
    All_moves written = ReadMoveFile(folder);
    ASSERT_EQ(written.allmoves_size(), 4);
    EXPECT_THAT(written.movedic().at(key).idlist(), testing::ElementsAre(0, 1, 3));
    EXPECT_THAT(written.movedic().at("Port1%0%0%0%reward1").idlist(), testing::ElementsAre(2));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(written.allmoves(i).id(), i);

    // The list already holds three, so neither the runs nor the next id nor the full count may
    // change.
    store->WriteToProto(MakeResult(104), {}, key);
    EXPECT_EQ(store->data().allmoves_size(), 4) << "a fourth run for a key is dropped";
    EXPECT_EQ(store->moveIndex(), 4);
    EXPECT_EQ(store->fullEntry(), 1);

    // The recorder's own file is what GetPath serves in that mode.
    ScriptedRandom random({2});
    // Index 2 of the ids 0, 1, 3 is run 3, recorded with endFrame 103. Reading the index itself as
    // a run id would give 102.
    EXPECT_EQ(ParseJson(store->GetPath(key))["endFrame"].GetInt(), 103);
}

TEST(PinBallDataManager, RecorderContinuesAnExistingFile) {
    const std::string folder = Folder("recorder-continue");
    // Ten runs split three and seven: both keys are full, the second with more than ListMax, since
    // the constructor counts a list of three or longer.
    std::vector<Pinball_moves> runs(10, MakeRun("Port1", "reward1", 1));
    ASSERT_TRUE(engine::WriteFileAtomic(folder + "/PllinkoData_test1.dat",
                                        Bytes(MakeFile({{"Port1%0%0%0%reward1", {runs.begin(), runs.begin() + 3}},
                                                        {"Port1%0%0%0%reward2", {runs.begin() + 3, runs.end()}}}))));
    auto store = PinBallDataManager::ForRecorder(folder);
    EXPECT_EQ(store->moveIndex(), 10);
    EXPECT_EQ(store->fullEntry(), 2);
    store->WriteToProto(MakeResult(50), {}, "Port3%0%0%0%reward1");
    EXPECT_EQ(store->data().allmoves_size(), 11);
    EXPECT_EQ(store->data().allmoves(10).id(), 10);
    EXPECT_EQ(store->data().allmoves(10).endframe(), 50);
    // The run was added through data and is read through filedata, which works because recorder
    // mode shares one message.
    EXPECT_THAT(store->filedata().movedic().at("Port3%0%0%0%reward1").idlist(), testing::ElementsAre(10));

    engine::WriteFileAtomic(folder + "/PllinkoData_test1.dat", "\xff\xff garbage");
    EXPECT_THROW(PinBallDataManager::ForRecorder(folder), std::runtime_error);
}

TEST(PinBallDataManager, OnceEveryKeyIsFullOneFinalWriteThenRunsAreIgnored) {
    const std::string folder = Folder("recorder-all-full");
    // Each key lists run 0 three times. Fullness is judged by list length, so one stored run is
    // enough to make all 3520 keys full.
    All_moves all;
    for (const auto& key : PinBallDataManager::AllKeys()) {
        auto& list = (*all.mutable_movedic())[key];
        for (int i = 0; i < 3; ++i) list.add_idlist(0);
    }
    *all.add_allmoves() = MakeRun("Port1", "reward1", 1);
    ASSERT_TRUE(engine::WriteFileAtomic(folder + "/PllinkoData_test1.dat", Bytes(all)));
    auto store = PinBallDataManager::ForRecorder(folder);
    EXPECT_EQ(store->fullEntry(), PinBallDataManager::totalEntry);
    // With the file gone, finding it again proves that the call wrote it.
    fs::remove(folder + "/PllinkoData_test1.dat");
    // The save comes first with 1 run, then the call goes on and files its own run, so memory
    // holds 2.
    store->WriteToProto(MakeResult(7), {}, "Extra%key");
    EXPECT_TRUE(store->written());
    EXPECT_EQ(ReadMoveFile(folder).allmoves_size(), 1) << "written before the run is added";
    EXPECT_EQ(store->data().allmoves_size(), 2);
    fs::remove(folder + "/PllinkoData_test1.dat");
    // written is now set, so this call returns before it saves or adds.
    store->WriteToProto(MakeResult(8), {}, "Other%key");
    EXPECT_EQ(store->data().allmoves_size(), 2) << "ignored";
    EXPECT_FALSE(fs::exists(folder + "/PllinkoData_test1.dat"));
}

TEST(PinBallDataManager, AWriteFailureReachesTheRecorder) {
    const std::string folder = Folder("recorder-write-fails");
    auto store = PinBallDataManager::ForRecorder(folder);
    // The folder disappears after the store was opened. The first two runs touch no file; the
    // third fills the key, and its save has nowhere to write.
    fs::remove_all(folder);
    const std::string key = "Port1%0%0%0%reward1";
    store->WriteToProto(MakeResult(1), {}, key);
    store->WriteToProto(MakeResult(2), {}, key);
    EXPECT_THROW(store->WriteToProto(MakeResult(3), {}, key), std::runtime_error);
}

TEST(PinBallDataManager, GameModeNeverReplacesALongerRecording) {
    // Game mode writes only the runs of this process; a longer recording in the
    // working folder must survive.
    const std::string folder = Folder("game-mode-keeps-recording");
    const fs::path old = fs::current_path();
    // The game store's target is a relative path, so the working folder decides which file it
    // would replace.
    fs::current_path(folder);
    {
        auto recorder = PinBallDataManager::ForRecorder(folder);
        // Two runs of one key, then a key that fills: the file is written with all five.
        for (int i = 0; i < 5; ++i) recorder->WriteToProto(MakeResult(i), {}, i < 2 ? "Port1%0%0%1%reward1" : "Port1%0%0%0%reward1");
    }
    std::string before;
    ASSERT_TRUE(engine::ReadWholeFile(PinBallDataManager::TargetPath, before));
    ASSERT_FALSE(before.empty());
    auto game = PinBallDataManager::FromBytes("");
    const std::string key = "Port2%0%0%0%reward2";
    game->WriteToProto(MakeResult(1), {}, key);
    game->WriteToProto(MakeResult(2), {}, key);
    // The third run fills the key and starts a save: 5 runs on disk against 3 taken, so Save
    // throws and leaves the file as it was.
    EXPECT_THROW(game->WriteToProto(MakeResult(3), {}, key), std::runtime_error);
    std::string after;
    ASSERT_TRUE(engine::ReadWholeFile(PinBallDataManager::TargetPath, after));
    EXPECT_EQ(after, before);
    fs::current_path(old);
}

// The singleton over a project folder served by the development-mode asset loader.
class PinBallStore : public ::testing::Test {
protected:
    // Runs once for the suite and not before each test, as the registry is shared between them.
    static void SetUpTestSuite() { RegisterPinballLua(lua::Registry::Get()); }
    void SetUp() override {
        project_ = Folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(project_ + "/Assets/UIAssets/Pllinko/Data");
        engine::Application::Configure(project_ + "/persistent", project_ + "/streaming", project_ + "/Assets", "editor");
        AppSetting::SetSimulatePhoneMode(false);
        AssetsManager::Init();
        // Another test may have left a store behind, and its mode would carry over into this one.
        PinBallDataManager::Reset();
    }
    void TearDown() override {
        PinBallDataManager::Reset();
        AssetsManager::Me.reset();
    }
    void ShipMoveFile(const std::string& bytes) {
        // ASSERT leaves this helper only; the calling test goes on after a failed write.
        ASSERT_TRUE(engine::WriteFileAtomic(project_ + "/" + PinBallDataManager::AssetPath, bytes));
    }
    std::string project_;
};

TEST_F(PinBallStore, MeReadsTheShippedMoveAssetAndFakeMeSharesIt) {
    ShipMoveFile(Bytes(MakeFile({{"Port5%1%1%0%reward8", {MakeRun("Port5", "reward8", 77)}}})));
    auto& me = PinBallDataManager::Me();
    EXPECT_EQ(&PinBallDataManager::FakeMe(), &me) << "the mode stays the one Me chose";
    // Zero although the asset holds a run: game mode numbers the runs it takes, not those it
    // serves.
    EXPECT_EQ(me.moveIndex(), 0);
    EXPECT_EQ(ParseJson(me.GetPath("Port5%1%1%0%reward8"))["endFrame"].GetInt(), 77);
}

TEST_F(PinBallStore, FakeMeFirstFixesRecorderMode) {
    const auto cwd = fs::current_path();
    fs::current_path(project_);
    auto& fake = PinBallDataManager::FakeMe();
    // The working folder matters only while the store is created; ForRecorder has kept the full
    // path, so it can be changed back at once.
    fs::current_path(cwd);
    EXPECT_EQ(&PinBallDataManager::Me(), &fake);
    EXPECT_EQ(&fake.filedata(), &fake.data()) << "recorder mode serves what it records";
    EXPECT_TRUE(fs::exists(project_ + "/PllinkoData_test1.dat"));
}

TEST_F(PinBallStore, AMissingOrMalformedAssetFailsCreationAndLeavesNoStore) {
    ErrorLines errors;
    EXPECT_THROW(PinBallDataManager::Me(), std::runtime_error) << "missing";
    ShipMoveFile("\xff\xff\xff\xff");
    EXPECT_THROW(PinBallDataManager::Me(), std::runtime_error) << "malformed";
    EXPECT_EQ(errors.lines.size(), 2u);
    EXPECT_THAT(errors.lines.back(), testing::HasSubstr("PllinkoData_test1.txt"));
    ShipMoveFile(Bytes(MakeFile({{"Port1%0%0%0%reward1", {MakeRun("Port1", "reward1", 3)}}})));
    AssetsManager::Init();  // the development loader keeps what it loaded
    EXPECT_EQ(ParseJson(PinBallDataManager::Me().GetPath("Port1%0%0%0%reward1"))["endFrame"].GetInt(), 3)
        << "the next call starts again";
    AssetsManager::Me.reset();
    // Without the reset Me would return the store made above and never look for the asset manager.
    PinBallDataManager::Reset();
    EXPECT_THROW(PinBallDataManager::Me(), std::runtime_error) << "no asset manager";
}

TEST_F(PinBallStore, LuaAsksForARunByMoveKey) {
    ShipMoveFile(Bytes(MakeFile({{"Port5%1%1%0%reward8", {MakeRun("Port5", "reward8", 0), MakeRun("Port5", "reward8", 31)}}})));
    // Index 1 picks the run with endFrame 31 and id 1; run 0 has zeros in both, which the JSON
    // would leave out.
    ScriptedRandom random({1});
    auto env = lua::Env::Create();
    // The reward10 key is redirected to reward8, the only key in the file. Globals carry the
    // results back to the checks below, and pcall turns the failed lookup into a value to inspect.
    env->DoChunk(R"(
        local store = PinBallDataManager.Me
        store:BindLua({})
        json = store:GetPath("Port5%1%1%0%reward10")
        same = rawequal(store, PinBallDataManager.FakeMe) or store == PinBallDataManager.FakeMe
        listMax = PinBallDataManager.ListMax
        total = PinBallDataManager.totalEntry
        target = PinBallDataManager.TargetPath
        ok, err = pcall(function() return store:GetPath("Port1%9%9%9%reward1") end)
        err = tostring(err)
    )", "pinball", lua::Table());
    auto g = env->Globals();
    auto d = ParseJson(g.Get<std::string>("json"));
    EXPECT_EQ(d["endFrame"].GetInt(), 31);
    EXPECT_EQ(d["id"].GetInt(), 1);
    EXPECT_TRUE(g.Get<bool>("same"));
    EXPECT_EQ(g.Get<int>("listMax"), 3);
    EXPECT_EQ(g.Get<int>("total"), 3520);
    EXPECT_EQ(g.Get<std::string>("target"), "PllinkoData_test1.dat");
    EXPECT_FALSE(g.Get<bool>("ok"));
    EXPECT_THAT(g.Get<std::string>("err"), testing::HasSubstr("Port1%9%9%9%reward1"));
    // Without pcall the script's error comes out of DoChunk as a C++ exception.
    EXPECT_THROW(env->DoChunk("PinBallDataManager.Me:GetPath('missing')", "pinball", lua::Table()), std::exception);
    env->Dispose();
}

TEST_F(PinBallStore, LuaSeesAMalformedAssetAsAScriptError) {
    ShipMoveFile("garbage that is no protobuf \xff\xff");
    auto env = lua::Env::Create();
    // The parse error thrown in C++ has to pass through the binding as a Lua error, so that pcall
    // can catch it with its message intact.
    env->DoChunk(R"(
        ok, err = pcall(function() return PinBallDataManager.Me end)
        err = tostring(err)
    )", "pinball", lua::Table());
    EXPECT_FALSE(env->Globals().Get<bool>("ok"));
    EXPECT_THAT(env->Globals().Get<std::string>("err"), testing::HasSubstr("not a valid All_moves"));
    env->Dispose();
}

}  // namespace
}  // namespace Corvina
