/*
 * Runs Lua scripts against the exposed utilities and checks the outcome from C++. The fixture
 * fills the process-wide registry once and creates a fresh environment for each test. Scripts
 * leave their results in global variables, which the C++ side then reads back by name, so each
 * expectation depends on the Run call before it.
 */
#include "host/util/CoreUtils_lua.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "host/util/CommonUtil.h"
#include "host/util/DeviceUtil.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/RegisterLua.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/device/AndroidBridge.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Env.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/Registry.h"
#include "platform/render/RegisterLua.h"

namespace Corvina {
namespace {

// Members are destroyed in reverse order, so the Lua environment goes before the engine whose
// objects it may still refer to.
struct CoreUtilsLuaTest : ::testing::Test {
    engine::TestEngine engine;
    std::shared_ptr<lua::Env> env;
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("coreutils_lua_" + std::to_string(::getpid()));

    void SetUp() override {
        // The registry outlives the fixture, so the static flag keeps the second test from
        // exposing the same classes again.
        static bool exposed = false;
        if (!exposed) {
            exposed = true;
            auto& r = lua::Registry::Get();
            // The engine, render and canvas classes are exposed first, and the utilities that take
            // or return their types follow.
            lua::RegisterEngineLua(r);
            engine::RegisterRenderLua(r);
            engine::RegisterCanvasLua(r);
            ExposeFileUtil(r);
            ExposeRegexUtil(r);
            ExposeMathUtil(r);
            ExposeCommonUtil(r);
            ExposeAdjustDirection(r);
            ExposeUiUtil(r);
            ExposeDeviceUtil(r);
            ExposeDiskUtil(r);
        }
        std::filesystem::create_directories(dir);
        env = lua::Env::Create();
        // Scripts build their file paths from this global, so everything they write stays in the
        // folder that TearDown removes.
        env->Globals().Set("dir", dir.string());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Assignments without "local" in the chunk become globals, which is how results reach G.
    void Run(const std::string& code) { env->DoChunk(code, "core_utils", lua::Table()); }
    template <class T>
    T G(const char* k) { return env->Globals().Get<T>(k); }
};

TEST_F(CoreUtilsLuaTest, FileAndRegexUtilities) {
    Run(R"lua(
        local F = Corvina.FileUtil
        F.CreateDirectory(dir .. "/sub")
        F.WriteAllText(dir .. "/sub/a.txt", "hello")
        F.WriteAllBytes(dir .. "/sub/b", "\0\1\2")
        text = F.ReadAllText(dir .. "/sub/a.txt")
        nbytes = #F.ReadAllBytes(dir .. "/sub/b")
        nfiles = #F.GetFiles(dir)
        bundle = F.IsAssetBundle("lobby")
        ok, err = pcall(F.ReadAllText, dir .. "/missing")

        local R = Corvina.RegexUtil
        email = R.MatchEmail("a.b@c.de")
        local m = R.GetMatch("(\\w+)@(\\w+)", "mail: bob@host")
        whole, first, count, index = m.Value, m.Groups[1].Value, m.Groups.Length, m.Index
        local all = R.GetMatchs("\\d", "a1b2c3")
        matches, second = all.Length, all[1].Value
    )lua");
    EXPECT_EQ(G<std::string>("text"), "hello");
    // The Lua string holds three bytes, the first of them zero, so a count of 3 shows that it is
    // not cut at a zero byte.
    EXPECT_EQ(G<int>("nbytes"), 3);
    // Both files lie in the subfolder, so finding them from dir shows that the search is
    // recursive.
    EXPECT_EQ(G<int>("nfiles"), 2);
    EXPECT_TRUE(G<bool>("bundle"));
    // The C++ exception for the missing file arrives in Lua as an error that pcall catches, with
    // the path in its message.
    EXPECT_FALSE(G<bool>("ok"));
    EXPECT_NE(G<std::string>("err").find("missing"), std::string::npos);
    EXPECT_TRUE(G<bool>("email"));
    EXPECT_EQ(G<std::string>("whole"), "bob@host");
    EXPECT_EQ(G<std::string>("first"), "bob");
    // The whole match counts as group 0, so two captures make three groups.
    EXPECT_EQ(G<int>("count"), 3);
    // Positions count from zero: "mail: " takes 0 to 5, and bob starts at 6.
    EXPECT_EQ(G<int>("index"), 6);
    EXPECT_EQ(G<int>("matches"), 3);
    // Match lists also count from zero, unlike Lua tables, so index 1 is the second digit found.
    EXPECT_EQ(G<std::string>("second"), "2");
}

TEST_F(CoreUtilsLuaTest, MathCommonUiDeviceAndDisk) {
    engine::GameObject* panel = engine::CreateUIObject("panel");
    engine::RectTransform::Ensure(panel)->set_sizeDelta({320, 180});
    engine::GameObject* dead = engine::GameObject::Create("dead");
    // Both objects are handed to Lua while still alive; the destroy pass then leaves the script
    // holding a reference to a destroyed one.
    env->Globals().Set("panel", panel);
    env->Globals().Set("dead", dead);
    engine::Object::Destroy(dead);
    engine.Frames(1);
    // Stands in for the Java call behind the disk query, answering 5000 whatever the arguments.
    engine::AndroidBridge::RegisterStatic("com.corvina.free.slots.casino.gp.DiskUtils", "availableSpaceS",
                                          [](const std::vector<engine::AndroidValue>&) { return engine::AndroidValue(5000); });
    Run(R"lua(
        round = Corvina.MathUtil.Round(12, 1, 10)
        bits = Corvina.MathUtil.BitCount(-1)
        digits = Corvina.MathUtil.Digits_IfChain(-100)
        cross = Corvina.MathUtil.IsVectorCross(Engine.Vector2.New(0, 5), Engine.Vector2.New(5, 9))

        local C = Corvina.CommonUtil
        isObj = C.IsEngineObject(panel)
        deadIsObj = C.IsEngineObject(dead)
        tableIsObj = C.IsEngineObject({})
        numIsObj = C.IsEngineObject(3)
        deadIsNull = C.IsEngineObjectNull(dead)
        nilIsNull = C.IsEngineObjectNull(nil)
        width = C.SelectTransValueByDirection(Corvina.UI.AdjustDirection.Width, panel.transform)
        threshold = C.ASPECT_RATIO_THRESHOLD
        C.IphoneXTopOffset = 90

        panel.transform.localScale = Engine.Vector3.New(3, 3, 3)
        Corvina.UiUtil.ResetUIObject(panel)
        scale = panel.transform.localScale.x

        designWidth = Corvina.DeviceUtil.DesignWidth
        Corvina.DeviceUtil.DesignRatio = 2
        roOk = pcall(function() Corvina.DeviceUtil.DesignWidth = 1 end)
        space = Corvina.DiskUtil.GetAvailableSpace()
        enough = Corvina.DiskUtil.HaveEnoughSpace()
    )lua");
    EXPECT_EQ(G<int>("round"), 2);
    // -1 has all 32 bits set in two's complement.
    EXPECT_EQ(G<int>("bits"), 32);
    // -100 has three digits, and the minus sign counts as one more.
    EXPECT_EQ(G<int>("digits"), 4);
    EXPECT_TRUE(G<bool>("cross"));
    EXPECT_TRUE(G<bool>("isObj"));
    // The destroyed object still passes as an engine object while also testing as null, and a
    // table or number is simply false instead of an error.
    EXPECT_TRUE(G<bool>("deadIsObj"));
    EXPECT_FALSE(G<bool>("tableIsObj"));
    EXPECT_FALSE(G<bool>("numIsObj"));
    EXPECT_TRUE(G<bool>("deadIsNull"));
    EXPECT_TRUE(G<bool>("nilIsNull"));
    EXPECT_EQ(G<double>("width"), 320);
    EXPECT_FLOAT_EQ(G<float>("threshold"), 2.1f);
    // The script's assignment is read here from the C++ static, which shows that the field is
    // shared and not copied.
    EXPECT_EQ(CommonUtil::IphoneXTopOffset, 90);
    // The script set the scale to 3 before the reset, so 1 comes from ResetUIObject.
    EXPECT_EQ(G<double>("scale"), 1);
    EXPECT_EQ(G<double>("designWidth"), 1920);
    EXPECT_EQ(DeviceUtil::DesignRatio, 2.0f);
    // DesignWidth can be read from Lua, but assigning to it raises an error, in contrast to
    // DesignRatio above.
    EXPECT_FALSE(G<bool>("roOk"));
    EXPECT_EQ(G<int>("space"), 5000);
    EXPECT_TRUE(G<bool>("enough"));
    // These statics and the bridge handler outlive the test, so they are put back for later tests
    // in the process.
    CommonUtil::IphoneXTopOffset = 100;
    DeviceUtil::DesignRatio = 1.7777778f;
    engine::AndroidBridge::ResetHandlers();
}

}  // namespace
}  // namespace Corvina
