/*
 * Tests the recorder from building the board to reading a recorded run back through Lua. The
 * fixture registers the Lua bindings once per process, gives each test its own working folder and
 * a reset store, and collects the errors the engine logs. Board makes a small board whose spawner
 * stays inactive until the test switches it on, and engine_.Frames then advances time. The last
 * test uses the sample board and RecordingRun instead, and compares the store, its saved file and
 * the answers given to Lua.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "pinball/recorder/Bounce.h"
#include "pinball/recorder/Obstacle.h"
#include "pinball/recorder/RecordingRun.h"
#include "pinball/recorder/RegisterLua.h"
#include "pinball/recorder/SpawnBalls.h"
#include "pinball/recorder/SpawnObstacles.h"
#include "pinball/store/PinBallDataManager.h"
#include "pinball/store/RegisterLua.h"
#include "platform/assets/RegisterLua.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/RegisterLua.h"
#include "platform/physics2d/Rigidbody2D.h"

namespace Corvina {
namespace {

namespace fs = std::filesystem;

class RecorderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The suite setup can run again in one process, as with gtest_repeat, while registering
        // and attaching are to happen once.
        static bool registered = false;
        if (registered) return;
        registered = true;
        auto& r = lua::Registry::Get();
        lua::RegisterEngineLua(r);
        engine::RegisterAssetsLua(r);
        engine::RegisterPhysics2DLua(r);
        RegisterPinballLua(r);
        RegisterPinballRecorderLua(r);
        engine::Physics2D::AttachToPlayerLoop();
    }
    void SetUp() override {
        dir_ = fs::path(CORVINA_BINARY_DIR) / "plinko-tests" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // TearDown leaves the folder in place, so leftovers from an earlier run are cleared here.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        old_ = fs::current_path();
        fs::current_path(dir_);
        PinBallDataManager::Reset();
        engine::Physics2D::Reset();
        // The hook keeps a pointer to this fixture, so TearDown has to remove it. It collects
        // errors only; other log types are passed over.
        hook_ = engine::Debug::AddHook([this](const std::string& msg, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error) errors_.push_back(msg);
        });
    }
    void TearDown() override {
        engine::Debug::RemoveHook(hook_);
        PinBallDataManager::Reset();
        fs::current_path(old_);
    }

    // A hand-built board: peg template, walls beside the peg spawner.
    engine::GameObject* Board(std::vector<engine::Vector3> positions, std::vector<float> elasticity, bool walls = true) {
        auto* board = engine::GameObject::Create("Board");
        auto* peg = engine::GameObject::Create("Peg", board);
        peg->AddComponent<engine::CircleCollider2D>()->m_Radius = 10;
        // Differs from the values in the elasticity lists, so a copy that kept the template's
        // elasticity would show.
        peg->AddComponent<Obstacle>()->elastic = 0.25f;
        // The template stays inactive; the tests expect its copies to be active.
        peg->SetActive(false);
        auto* pegs = engine::GameObject::Create("Pegs", board);
        pegs->SetActive(false);  // Start runs once configured
        spawner_ = pegs->AddComponent<SpawnObstacles>();
        spawner_->obstacle = peg;
        spawner_->scale = 2;
        spawner_->positions = std::move(positions);
        spawner_->elasticity = std::move(elasticity);
        if (walls)
            for (const char* name : {"wall1", "wall2"}) {
                auto* w = engine::GameObject::Create(name, board);
                w->AddComponent<engine::BoxCollider2D>();
                w->AddComponent<Obstacle>();
            }
        return board;
    }

    fs::path dir_, old_;
    engine::TestEngine engine_;
    SpawnObstacles* spawner_ = nullptr;
    std::vector<std::string> errors_;
    int hook_ = 0;
};

TEST_F(RecorderTest, PegsAreBuiltFromTheListsAndWallsGetTheirIndices) {
    auto* board = Board({{0, 0, 0}, {30, 5, 0}, {-30, 5, 0}}, {0.5f, 0.75f, 1.0f});
    // Configuration is complete, so switching the object on lets Start build the pegs in the next
    // frame.
    spawner_->gameObject()->SetActive(true);
    engine_.Frames(1);
    ASSERT_TRUE(spawner_->built());
    auto* pegs = spawner_->gameObject();
    ASSERT_EQ(pegs->children().size(), 3u);
    // Child order follows list order, so child j carries index, elasticity and position j.
    for (int j = 0; j < 3; ++j) {
        engine::GameObject* peg = pegs->children()[j].get();
        EXPECT_TRUE(peg->activeInHierarchy());
        EXPECT_EQ(peg->GetComponent<Obstacle>()->index, j);
        EXPECT_EQ(peg->GetComponent<Obstacle>()->elastic, spawner_->elasticity[j]);
        EXPECT_EQ(peg->transform()->localPosition, spawner_->positions[j]);
        EXPECT_EQ(peg->transform()->localScale, engine::Vector3(2, 2, 0));
        // The copy keeps the template's shape.
        EXPECT_EQ(peg->GetComponent<engine::CircleCollider2D>()->m_Radius, 10);
    }
    // Board left both wall indices at 0, so 1001 and 1002 come from the build; elastic keeps its
    // default of 1.
    EXPECT_EQ(board->transform()->Find("wall1")->GetComponent<Obstacle>()->index, 1001);
    EXPECT_EQ(board->transform()->Find("wall2")->GetComponent<Obstacle>()->index, 1002);
    EXPECT_EQ(board->transform()->Find("wall2")->GetComponent<Obstacle>()->elastic, 1.0f);
    EXPECT_TRUE(errors_.empty());
}

// Each case breaks one thing, and the first error must name the object concerned: Stray for the
// extra collider, Pegs for the other two.
TEST_F(RecorderTest, ABoardThatCannotBeBuiltIsNamedNotCrashed) {
    struct Case {
        const char* what;
        std::vector<float> elasticity;
        bool walls;
        bool strayCollider;
        const char* message;
    } cases[] = {
        {"short elasticity list", {0.5f}, true, false, "2 positions but only 1 elasticities"},
        {"no walls", {0.5f, 0.5f}, false, false, "no sibling \"wall1\""},
        {"collider without Obstacle", {0.5f, 0.5f}, true, true, "\"Stray\" has a collider but no Obstacle"},
    };
    for (const Case& c : cases) {
        // The hook keeps adding to this list, so errors from the previous case are dropped.
        errors_.clear();
        auto* board = Board({{0, 0, 0}, {40, 0, 0}}, c.elasticity, c.walls);
        if (c.strayCollider) engine::GameObject::Create("Stray", board)->AddComponent<engine::BoxCollider2D>();
        spawner_->gameObject()->SetActive(true);
        engine_.Frames(1);
        EXPECT_FALSE(spawner_->built()) << c.what;
        ASSERT_FALSE(errors_.empty()) << c.what;
        EXPECT_NE(errors_[0].find(c.message), std::string::npos) << errors_[0];
        EXPECT_NE(errors_[0].find(c.strayCollider ? "Stray" : "Pegs"), std::string::npos) << errors_[0];
        engine::Object::Destroy(board);
        // Gives the destroyed board a frame to disappear before the next case builds its own.
        engine_.Frames(1);
    }
}

// After the starting frame, three steps of 0.25 s reach 0.75 s with no ball, and the fourth
// reaches 1 s with the first. Four more reach 2 s, adding balls at 1.5 s and 2 s. Quarter seconds
// are exact in binary, so the sums meet these marks without rounding.
TEST_F(RecorderTest, BallsAreDroppedAfterOneSecondThenEverySpawnTime) {
    auto* tpl = engine::GameObject::Create("Ball");
    // Without gravity the balls stay where they are dropped, so none ends its run during the test.
    tpl->AddComponent<Bounce>()->gravity = 0;
    tpl->SetActive(false);
    auto* spawnerObject = engine::GameObject::Create("Spawner");
    auto* spawner = spawnerObject->AddComponent<SpawnBalls>();
    spawner->pinball = tpl;
    spawner->spawnTime = 0.5f;
    engine_.Frames(1, 0.25);  // starts
    engine_.Frames(3, 0.25);
    EXPECT_EQ(spawner->spawned(), 0);
    engine_.Frames(1, 0.25);  // 1 s
    EXPECT_EQ(spawner->spawned(), 1);
    engine_.Frames(4, 0.25);  // 2 s
    EXPECT_EQ(spawner->spawned(), 3);
    ASSERT_EQ(spawnerObject->children().size(), 3u);
    EXPECT_EQ(spawnerObject->children()[0]->name, "Ball");
    EXPECT_TRUE(spawnerObject->children()[0]->activeInHierarchy());
}

TEST_F(RecorderTest, ARecordingReadsBackThroughGetPathFromLua) {
    std::string board;
    // Prefixed with the source folder, because SetUp changed the working folder.
    ASSERT_TRUE(engine::ReadWholeFile(std::string(CORVINA_SOURCE_DIR) + "/sample/plinko/board.prefab", board));
    // Fixes the random draws, and so the jitter of the balls, from run to run.
    engine::Random::InitState(99);
    RecordingRun run("sample/plinko/board.prefab", board);
    // Stops at 200 kept runs or after 600 simulated seconds. The next check fails if time ran out
    // first, and allows more than 200 since one step can keep several runs.
    const RecordingSummary s = run.Record(200, 600);
    ASSERT_GE(s.kept, 200);
    // Holds by construction: discarded is finished minus offered, and overflow is offered minus
    // kept.
    EXPECT_EQ(s.finished, s.kept + s.discarded + s.overflow);
    EXPECT_EQ(PinBallDataManager::Me().runsOffered(), s.kept + s.overflow);
    // The message operand is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(errors_.empty()) << errors_.front();

    // The move file holds every run taken, as the store has them.
    std::string bytes;
    ASSERT_TRUE(engine::ReadWholeFile(PinBallDataManager::TargetPath, bytes));
    All_moves file;
    ASSERT_TRUE(file.ParseFromString(bytes));
    const All_moves& data = PinBallDataManager::Me().data();
    ASSERT_EQ(file.allmoves_size(), data.allmoves_size());

    // Lua asks for a run of every recorded key; each answer is one of that key's
    // runs and starts where that run started.
    auto env = lua::Env::Create();
    lua::Table keys = env->NewTable();
    int n = 0;
    // Lua arrays start at 1, so n is raised before it serves as the index; ipairs would stop at a
    // gap.
    for (const auto& [key, list] : data.movedic()) keys.Set(++n, key);
    env->Globals().Set("keys", keys);
    env->DoChunk(R"(
        answers = {}
        for _, k in ipairs(keys) do answers[k] = PinBallDataManager.Me:GetPath(k) end)",
                 "readback", {});
    lua::Table answers = env->Globals().Get<lua::Table>("answers");
    size_t checked = 0;
    for (const auto& [key, list] : data.movedic()) {
        rapidjson::Document run;
        run.Parse(answers.Get<std::string>(key).c_str());
        ASSERT_TRUE(run.IsObject()) << key;
        // A field equal to 0 can be absent from the JSON, so a missing id means run 0 and a
        // missing x or y below means 0.
        const int id = run.HasMember("id") ? run["id"].GetInt() : 0;
        // The answer may be any run filed under the key, so the id only has to be in that key's
        // list.
        EXPECT_NE(std::find(list.idlist().begin(), list.idlist().end(), id), list.idlist().end()) << key;
        const Pinball_moves& recorded = data.allmoves(id);
        ASSERT_TRUE(run.HasMember("startPos")) << key;
        const auto& sp = run["startPos"];
        EXPECT_EQ(sp.HasMember("x") ? sp["x"].GetFloat() : 0.0f, recorded.startpos().x()) << key;
        EXPECT_EQ(sp.HasMember("y") ? sp["y"].GetFloat() : 0.0f, recorded.startpos().y()) << key;
        // The first six characters are the port and the separator, as in Port3%, which assumes a
        // one-digit port number.
        EXPECT_EQ(run["port"].GetString() + std::string("%"), key.substr(0, 6));
        ++checked;
    }
    EXPECT_EQ(checked, data.movedic().size());
}

}  // namespace
}  // namespace Corvina
