/*
 * Checks component replacement, free file names, Lua-driven tweens and material creation against a
 * test engine, a real folder and a live Lua environment. Several tests touch process-wide state,
 * namely the data path, the log hooks and the running tweens, and each of those puts back or
 * clears what it changed so that later tests start clean. The tween tests step the engine by fixed
 * frame times, which makes the expected values exact.
 */
#include "host/util/GenericExtensions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/core/Application.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/Env.h"
#include "platform/motion/Tweens.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"

namespace Extensions {
namespace {

// The source of the replacement. SerializedFields is the list the copy works from, so a member
// left out of it, like cache, stays behind.
struct OldGraphic : engine::Behaviour {
    int m_Count = 3;
    std::string m_Name = "old";
    float m_Scale = 2.0f;
    int cache = 7;  // not serialized
    static std::vector<SerializedField<OldGraphic>> SerializedFields() {
        return {MakeField("m_Count", &OldGraphic::m_Count), MakeField("m_Name", &OldGraphic::m_Name),
                MakeField("m_Scale", &OldGraphic::m_Scale)};
    }
};
struct BaseGraphic : engine::Behaviour {
    std::string m_Name;
};
// The target lists its fields in another order than the source, so the copy has to match by name
// and not by position.
struct NewGraphic : BaseGraphic {
    int m_Count = 0;
    double m_Scale = 0.0;  // same name, other type: left out
    int cache = 0;
    // m_Name is declared in BaseGraphic, so its member pointer belongs to that class; naming
    // NewGraphic explicitly gives the entry the type the returned vector needs.
    static std::vector<SerializedField<NewGraphic>> SerializedFields() {
        return {MakeField("m_Count", &NewGraphic::m_Count), MakeField("m_Scale", &NewGraphic::m_Scale),
                MakeField<NewGraphic>("m_Name", &BaseGraphic::m_Name)};
    }
};
// Throws while the component is being added, which drives ReplaceComponent into its catch branch.
struct Refusing : engine::Behaviour {
    Refusing() { throw std::runtime_error("cannot add"); }
};

TEST(GenericExtensions, ReplaceComponentCarriesSerializedFields) {
    engine::TestEngine engine;
    auto* go = engine::GameObject::Create("g");
    auto* old = go->AddComponent<OldGraphic>();
    // These values differ from the defaults of both types, so a match later can only come from the
    // copy.
    old->m_Count = 42;
    old->m_Name = "kept";
    old->cache = 99;
    NewGraphic* n = GenericExtensions::ReplaceComponent<OldGraphic, NewGraphic>(old);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(go->GetComponent<OldGraphic>(), nullptr);  // destroyed at once
    EXPECT_EQ(go->GetComponent<NewGraphic>(), n);
    EXPECT_EQ(n->m_Count, 42);
    EXPECT_EQ(n->m_Name, "kept");
    // The float 2.0 is not converted to double; the new component keeps its own default.
    EXPECT_EQ(n->m_Scale, 0.0);
    EXPECT_EQ(n->cache, 0);
    EXPECT_EQ((GenericExtensions::ReplaceComponent<OldGraphic, NewGraphic>(nullptr)), nullptr);
    // The base component type is turned away before any work is done, so n is not destroyed.
    EXPECT_EQ((GenericExtensions::ReplaceComponent<engine::Component, NewGraphic>(n)), nullptr);
}

TEST(GenericExtensions, FailedReplacementKeepsTheSource) {
    engine::TestEngine engine;
    std::vector<std::string> errors;
    // The hook holds a reference to errors, so it has to be removed before that vector goes out of
    // scope.
    const int hook = engine::Debug::AddHook([&](const std::string& m, const std::string&, engine::LogType t) {
        if (t == engine::LogType::Error) errors.push_back(m);
    });
    auto* go = engine::GameObject::Create("g");
    auto* old = go->AddComponent<OldGraphic>();
    EXPECT_EQ((GenericExtensions::ReplaceComponent<OldGraphic, Refusing>(old)), nullptr);
    // The source survives because the replacement is added first and the source destroyed only
    // once that has succeeded.
    EXPECT_EQ(go->GetComponent<OldGraphic>(), old);
    EXPECT_FALSE(old->IsDestroyRequested());
    engine::Debug::RemoveHook(hook);
    ASSERT_EQ(errors.size(), 1u);
    // The log entry must carry the exception's own text, or the cause of the failed add would be
    // lost.
    EXPECT_NE(errors[0].find("cannot add"), std::string::npos);
}

TEST(GenericExtensions, GenNewFilePathAvoidsExistingFiles) {
    namespace fs = std::filesystem;
    // The parent folder's name also contains "Assets". Removing that occurrence too would send the
    // check to a folder that does not exist, and the first candidate would look free.
    const fs::path project = fs::path(CORVINA_BINARY_DIR) / "gen_new_file_path" / "MyAssetsGame";
    // Files from an earlier run would shift the expected suffixes.
    fs::remove_all(project.parent_path());
    fs::create_directories(project / "Assets" / "Tex");
    // The data path belongs to the whole process, so it is saved here and restored in the last
    // statement.
    const std::string saved = engine::Application::dataPath();
    engine::Application::Configure(engine::Application::persistentDataPath(), engine::Application::streamingAssetsPath(),
                                   (project / "Assets").string(), engine::Application::platform());
    auto touch = [&](const char* rel) { std::ofstream(project / rel) << "x"; };
    EXPECT_EQ(GenericExtensions::GenNewFilePath("Assets/Tex/a.png"), "Assets/Tex/a.png");
    touch("Assets/Tex/a.png");
    EXPECT_EQ(GenericExtensions::GenNewFilePath("Assets/Tex/a.png"), "Assets/Tex/a_0.png");
    touch("Assets/Tex/a_0.png");
    touch("Assets/Tex/a_1.png");
    // a.png, a_0.png and a_1.png are taken, so the counter moves on to 2.
    EXPECT_EQ(GenericExtensions::GenNewFilePath("Assets/Tex/a.png"), "Assets/Tex/a_2.png");
    touch("Assets/Tex/b.tar.gz");
    // Only the last dot starts the extension, so the suffix lands between "tar" and "gz".
    EXPECT_EQ(GenericExtensions::GenNewFilePath("Assets/Tex/b.tar.gz"), "Assets/Tex/b.tar_0.gz");
    touch("Assets/Tex/plain");
    EXPECT_EQ(GenericExtensions::GenNewFilePath("Assets/Tex/plain"), "Assets/Tex/plain_0");
    engine::Application::Configure(engine::Application::persistentDataPath(), engine::Application::streamingAssetsPath(),
                                   saved, engine::Application::platform());
}

// The engine is declared before the environment and the setter, so it is destroyed after both of
// them.
struct LuaTo : ::testing::Test {
    engine::TestEngine engine;
    std::shared_ptr<lua::Env> env = lua::Env::Create();
    lua::Function setter;
    LuaTo() {
        // Tweens left by other tests would otherwise run during this test's frames. The single
        // frame lets the engine settle after the kill.
        engine::tween::Tweens::KillAll();
        engine.Frames(1);
        // Each call of set appends to values, so the length counts the updates and the last entry
        // is the newest value.
        env->DoChunk("values = {} function set(v) values[#values + 1] = v end", "to_test", lua::Table());
        setter = env->Globals().GetFunction("set");
    }
    void TearDown() override {
        engine::tween::Tweens::KillAll();
        // Dispose throws while the host still holds a Lua function, so the tweens and the setter
        // have to be let go first.
        setter.reset();
        if (env->alive()) env->Dispose();
    }
    int Count() {
        env->DoChunk("n = #values", "count", lua::Table());
        return env->Globals().Get<int>("n");
    }
    float Last() {
        env->DoChunk("last = values[#values]", "last", lua::Table());
        return env->Globals().Get<float>("last");
    }
};

TEST_F(LuaTo, DrivesTheLuaSetterFromStartToEnd) {
    auto t = GenericExtensions::To(2, 4, 1, setter);
    ASSERT_TRUE(t);
    engine.Frames(2, 0.25);
    EXPECT_EQ(Count(), 2);
    // Two frames of 0.25 reach half of the one-second duration. OutQuad gives 1 - 0.5 * 0.5 = 0.75
    // there, and 2 + 0.75 * 2 = 3.5.
    EXPECT_FLOAT_EQ(Last(), 3.5f);  // the library's default ease, OutQuad, at the half
    engine.Frames(2, 0.25);
    EXPECT_EQ(Count(), 4);
    EXPECT_EQ(Last(), 4.0f);
    EXPECT_FALSE(t->IsActive());
    // Done and killed: it no longer holds the Lua function.
    setter.reset();
    // Dispose succeeding is the proof that the finished tween released its hold on the setter,
    // even though t still exists.
    EXPECT_NO_THROW(env->Dispose());
}

TEST_F(LuaTo, StopsWhenTheLuaEnvironmentIsRebuilt) {
    auto t = GenericExtensions::To(0, 1, 10, setter);
    engine.Frames(1, 0.25);
    EXPECT_EQ(Count(), 1);
    setter.reset();
    EXPECT_THROW(env->Dispose(), lua::DisposeError);  // the running tween holds the setter
    // Keeps the first environment reachable after env is replaced, so its remaining callbacks can
    // be inspected at the end.
    auto old = env;
    // Abandon gives up the environment where Dispose refused, and the next frames must then end
    // the tween without another call to the setter.
    old->Abandon();
    env = lua::Env::Create();
    engine.Frames(2, 0.25);
    EXPECT_FALSE(t->IsActive());
    EXPECT_TRUE(old->LiveCallbacks().empty());
}

TEST(GenericExtensions, CreateMaterialUsesTheShader) {
    auto shader = engine::Shader::Create("Custom/UI/Test");
    auto m = GenericExtensions::CreateMaterial(shader);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->shader(), shader);
    // A null shader gives a null material, not an exception, so callers have to test the result.
    EXPECT_EQ(GenericExtensions::CreateMaterial(nullptr), nullptr);
}

}  // namespace
}  // namespace Extensions
