/*
 * Exercises the engine helpers against a test engine, real files and a real Lua environment.
 * Screen size, application paths, the padding offset and the Lua source are process-wide, so tests
 * that change them put them back for those that follow. The screenshot tests share a fixture that
 * creates a private folder and a small screen.
 */
#include "host/util/CommonUtil.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "host/util/FileUtil.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/device/SystemInfo.h"
#include "platform/lua/Env.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture2D.h"

namespace Corvina {
namespace {

namespace fs = std::filesystem;

TEST(CommonUtilTest, ExtraPaddingOnlyAboveTheThreshold) {
    struct Case { int w, h; float padding; };
    // The ratios are 2.22, 2.0, exactly 2.1, 2.101 and 0.45. The third shows that the comparison
    // is strict, and the last that a tall portrait screen gets no padding.
    const Case cases[] = {{2400, 1080, 100}, {2160, 1080, 0}, {2100, 1000, 0}, {2101, 1000, 100}, {1080, 2400, 0}};
    for (const auto& c : cases) {
        engine::Screen::SetSize(c.w, c.h);
        EXPECT_EQ(CommonUtil::GetExtraPadding(), c.padding) << c.w << "x" << c.h;
    }
    // The offset is read at each call, so a new value takes effect without further setup.
    CommonUtil::IphoneXTopOffset = 64;
    engine::Screen::SetSize(2400, 1080);
    EXPECT_EQ(CommonUtil::GetExtraPadding(), 64);
    CommonUtil::IphoneXTopOffset = 100;
    engine::Screen::SetSize(1920, 1080);
}

TEST(CommonUtilTest, EngineObjectNullnessFollowsTheDestroyPass) {
    engine::TestEngine e;
    engine::GameObject* go = engine::GameObject::Create("x");
    EXPECT_TRUE(CommonUtil::IsEngineObjectNull(nullptr));
    EXPECT_FALSE(CommonUtil::IsEngineObjectNull(go));
    engine::Object::Destroy(go);
    // Destroy only marks the object; it still counts as live until the frame pass runs.
    EXPECT_FALSE(CommonUtil::IsEngineObjectNull(go));  // destroyed at the end of the frame
    // This reference keeps the memory valid after the destroy pass, so the checks below can still
    // look at the object through go.
    auto keep = go->shared_from_this();
    e.Frames(1);
    EXPECT_TRUE(CommonUtil::IsEngineObjectNull(go));
    // A destroyed object is still an engine object, which is where the two tests differ.
    EXPECT_TRUE(CommonUtil::IsEngineObject(go));
    EXPECT_FALSE(CommonUtil::IsEngineObject(nullptr));
}

TEST(CommonUtilTest, SelectTransValueByDirection) {
    engine::TestEngine e;
    auto* rt = engine::RectTransform::Ensure(engine::CreateUIObject("r"));
    rt->set_sizeDelta({300, 120});
    EXPECT_EQ(CommonUtil::SelectTransValueByDirection(UI::AdjustDirection::Width, rt), 300);
    EXPECT_EQ(CommonUtil::SelectTransValueByDirection(UI::AdjustDirection::Height, rt), 120);
    // Auto gives the height, 120, and not the larger side.
    EXPECT_EQ(CommonUtil::SelectTransValueByDirection(UI::AdjustDirection::Auto, rt), 120);
    EXPECT_THROW(CommonUtil::SelectTransValueByDirection(UI::AdjustDirection::Width, nullptr), std::invalid_argument);
}

// Points the project data folder at a temporary Assets folder, so the refusal rule can be tested
// without touching a real project.
struct ScreenShotTest : ::testing::Test {
    engine::TestEngine e;
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("shot_" + std::to_string(::getpid()));
    std::string savedData = engine::Application::dataPath();
    void SetUp() override {
        fs::create_directories(dir / "Assets");
        engine::Application::Configure(engine::Application::persistentDataPath(), engine::Application::streamingAssetsPath(),
                                       (dir / "Assets").string(), engine::Application::platform());
        // A small size keeps the images cheap, and its unequal sides would reveal swapped width
        // and height.
        engine::Screen::SetSize(40, 30);
    }
    void TearDown() override {
        // Configure takes all four values at once, so the other three are passed back unchanged
        // while the data path is restored.
        engine::Application::Configure(engine::Application::persistentDataPath(), engine::Application::streamingAssetsPath(),
                                       savedData, engine::Application::platform());
        engine::Screen::SetSize(1920, 1080);
        fs::remove_all(dir);
    }
};

TEST_F(ScreenShotTest, WritesTheMainCameraAsARealPngFile) {
    auto* cam = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    // The flag, not the object's name, is what makes the null camera argument below resolve to
    // this camera.
    cam->isMainCamera = true;
    cam->backgroundColor = engine::Color(0.2f, 0.4f, 0.6f, 1.0f);
    const std::string path = (dir / "shot.png").string();
    CommonUtil::TakeScreenShot(path, nullptr);
    // The call must leave neither the camera nor the global active target pointing at its
    // temporary texture.
    EXPECT_EQ(cam->targetTexture, nullptr);
    EXPECT_EQ(engine::RenderTexture::active(), nullptr);

    auto bytes = FileUtil::ReadAllBytes(path);
    ASSERT_GT(bytes.size(), 8u);
    // A PNG file starts with one non-ASCII byte followed by these three letters.
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
    engine::Texture2D back(1, 1);
    ASSERT_TRUE(back.LoadImage(bytes));
    EXPECT_EQ(back.width(), 40);
    EXPECT_EQ(back.height(), 30);
    // With no objects in the scene, the background fills every pixel: 0.2, 0.4 and 0.6 times 255
    // are 51, 102 and 153.
    for (const auto& p : back.GetPixels32()) ASSERT_EQ(p, (engine::Color32{51, 102, 153, 255}));

    // An explicit camera wins; the file is replaced.
    auto* other = engine::GameObject::Create("Other")->AddComponent<engine::Camera>();
    other->backgroundColor = engine::Color(1, 1, 1, 1);
    CommonUtil::TakeScreenShot(path, other);
    ASSERT_TRUE(back.LoadImage(FileUtil::ReadAllBytes(path)));
    // White instead of the earlier blue proves both that the passed camera was used and that the
    // old file was replaced.
    EXPECT_EQ(back.GetPixels32()[0], (engine::Color32{255, 255, 255, 255}));
}

TEST_F(ScreenShotTest, RefusesTheProjectFolderAndNeedsACamera) {
    std::vector<std::string> errors;
    // The refusal is reported only through the log, so a hook collects the error lines to count
    // them.
    int hook = engine::Debug::AddHook([&](const std::string& m, const std::string&, engine::LogType t) {
        if (t == engine::LogType::Error) errors.push_back(m);
    });
    // This camera is not flagged as main, so the null argument further down finds none.
    auto* cam = engine::GameObject::Create("cam")->AddComponent<engine::Camera>();
    const std::string inside = (dir / "Assets" / "shot.png").string();
    CommonUtil::TakeScreenShot(inside, cam);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(fs::exists(inside));
    // The refusal happens before the camera is touched.
    EXPECT_EQ(cam->targetTexture, nullptr);
    EXPECT_THROW(CommonUtil::TakeScreenShot((dir / "x.png").string(), nullptr), std::runtime_error);  // no main camera
    // The parent folders do not exist and are not created, so the write itself fails after the
    // rendering has succeeded.
    EXPECT_THROW(CommonUtil::TakeScreenShot((dir / "no" / "dir" / "x.png").string(), cam), fs::filesystem_error);
    engine::Debug::RemoveHook(hook);
}

TEST(CommonUtilGcTest, CollectsLuaGarbageAndNeedsAnEnvironment) {
    engine::TestEngine e;
    CommonUtil::luaEnvSource = nullptr;
    // No source is installed, so the call throws after the host collection.
    EXPECT_THROW(CommonUtil::GC(), std::runtime_error);
    auto env = lua::Env::Create();
    CommonUtil::luaEnvSource = [&] { return env.get(); };
    // The inner table is referenced only through a weak value, so a full collection must remove
    // it.
    env->DoChunk("weak = setmetatable({}, {__mode = 'v'}); weak[1] = {}", "gc", lua::Table());
    CommonUtil::GC();
    env->DoChunk("left = #weak", "gc", lua::Table());
    EXPECT_EQ(env->Globals().Get<int>("left"), 0);
    // The lambda captures the local env by reference, so it must be removed before env goes out of
    // scope.
    CommonUtil::luaEnvSource = nullptr;
}

}  // namespace
}  // namespace Corvina
