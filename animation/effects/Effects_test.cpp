/*
 * Runs the time-driven effects on a test engine whose frames advance by chosen amounts, so each
 * expected frame, angle, alpha or scale follows from elapsed time. Every test gets a fresh canvas,
 * and the effects live on children of it, since visibility under that canvas decides whether they
 * play. Many tests create the child inactive, set the fields, then activate it, because Awake
 * reads some of those fields. The last test drives the same effects from a Lua script.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "animation/effects/FrameAnimation.h"
#include "animation/effects/RawImageWithCamera.h"
#include "animation/effects/RotatingObject.h"
#include "animation/effects/ShiningImage.h"
#include "animation/effects/ShiningImageLobby.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "animation/effects/RegisterLua.h"
#include "platform/canvas/RegisterLua.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"
#include "platform/render/RegisterLua.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"

namespace Corvina {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

struct EffectsTest : ::testing::Test {
    engine::TestEngine engine;
    GameObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
    EffectsTest() {
        canvasObject = GameObject::Create("Canvas");
        canvas = canvasObject->AddComponent<engine::Canvas>();
        engine.Frames(1, 0.0);  // the first frame has no elapsed time
    }
    // Pass active = false when a component's fields must be set before its Awake; SetActive(true)
    // then runs it.
    GameObject* Child(const char* name, bool active = true) {
        auto* go = GameObject::Create(name, canvasObject);
        go->SetActive(active);
        return go;
    }
};

// A 4 × 2 sheet drawn in a 512 × 256 texture at (0, 0) with cells of 128 × 128.
TEST_F(EffectsTest, FrameSheetShowsEachCellForItsShareOfTheCycleTopRowFirst) {
    auto* go = Child("sheet", false);
    auto* image = go->AddComponent<engine::ui::Image>();
    auto tex = std::make_shared<engine::Texture2D>(512, 256);
    image->set_sprite(engine::Sprite::Create(tex, engine::Rect(0, 0, 512, 256), Vector2(0.5f, 0.5f)));
    auto* fa = go->AddComponent<FrameAnimation>();
    fa->HorCount = 4;
    fa->ColCount = 2;
    go->SetActive(true);  // Awake runs now, with the image's sprite in place
    // One offset per cell, 4 × 2, stored row by row: index 5 is row 1, column 1.
    ASSERT_EQ(fa->offsets().size(), 8u);
    EXPECT_EQ(fa->offsets()[0].x, 0.0f);
    EXPECT_EQ(fa->offsets()[0].y, 0.5f);  // the top row sits in the upper half of the texture
    EXPECT_EQ(fa->offsets()[5].x, 0.25f);
    EXPECT_EQ(fa->offsets()[5].y, 0.0f);
    EXPECT_NE(image->material(), engine::ui::Graphic::defaultGraphicMaterial());  // its own copy
    EXPECT_EQ(image->material()->GetTextureScale("_MainTex").x, 0.25f);
    EXPECT_EQ(image->material()->GetTextureScale("_MainTex").y, 0.5f);

    // Mid-interval times of a 1 s cycle: frame k shows from k × 0.125 s.
    std::vector<int> frames;
    for (int i = 0; i < 10; ++i) {
        engine.Frames(1, i == 0 ? 0.0625 : 0.125);
        frames.push_back(fa->currentFrame());
    }
    // The ninth sample is at 1.0625 s, which wraps to 0.0625 of the cycle and so shows frame 0
    // again.
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1}));
    EXPECT_EQ(image->material()->GetTextureOffset("_MainTex").x, fa->offsets()[1].x);

    fa->StartFrame = 6;
    // Stopping and starting puts the elapsed time back to 0; without it the new StartFrame would
    // be added to a cycle already under way.
    fa->StopPlay();
    fa->StartPlay();
    frames.clear();
    for (int i = 0; i < 4; ++i) {
        engine.Frames(1, i == 0 ? 0.0625 : 0.125);
        frames.push_back(fa->currentFrame());
    }
    // The start frame is added to the curve's frame and wrapped at 8: 6 + 2 gives 0 and 6 + 3
    // gives 1.
    EXPECT_EQ(frames, (std::vector<int>{6, 7, 0, 1}));
}

TEST_F(EffectsTest, FrameSheetCurvesOutsideTheRangeStillGiveAFrameAndNoSpriteNeverPlays) {
    auto* go = Child("wild", false);
    auto* image = go->AddComponent<engine::ui::Image>();
    image->set_sprite(engine::Sprite::Create(std::make_shared<engine::Texture2D>(64, 64), engine::Rect(0, 0, 64, 64),
                                             Vector2(0.5f, 0.5f)));
    auto* fa = go->AddComponent<FrameAnimation>();
    fa->HorCount = 2;
    fa->ColCount = 2;
    // Runs from -3 to 5, so the raw frame number goes below 0 and above 3. At 0.1 s the curve
    // gives -2.2, times 4 frames is -8.8, floored to -9, which wraps to frame 3.
    fa->Curve = engine::AnimationCurve::Linear(0, -3, 1, 5);
    go->SetActive(true);
    for (int i = 0; i < 12; ++i) {
        engine.Frames(1, 0.1);
        EXPECT_GE(fa->currentFrame(), 0);
        EXPECT_LT(fa->currentFrame(), 4);
    }

    auto* bare = Child("bare", false);
    auto* plain = bare->AddComponent<engine::ui::Image>();
    auto* none = bare->AddComponent<FrameAnimation>();
    none->HorCount = 2;
    bare->SetActive(true);
    engine.Frames(3, 0.1);
    // Awake returns early without a sprite, so the component never counts as ready: no frame is
    // chosen and the shared default material is not replaced by a copy.
    EXPECT_EQ(none->currentFrame(), -1);
    EXPECT_EQ(plain->material(), engine::ui::Graphic::defaultGraphicMaterial());
}

TEST_F(EffectsTest, RotatingObjectTurnsOnceEveryDuration) {
    auto* go = Child("wheel", false);
    auto* rot = go->AddComponent<RotatingObject>();
    rot->Duration = 2;
    rot->EndRotation = Vector3(0, 0, 360);
    go->SetActive(true);
    engine.Frames(1, 0.25);
    // 0.25 s of a 2 s turn is an eighth of 360 degrees.
    EXPECT_NEAR(go->transform()->localRotation.eulerAngles().z, 45.0f, 1e-3);
    engine.Frames(4, 0.25);
    // 1.25 s in total, so 0.625 of a turn.
    EXPECT_NEAR(go->transform()->localRotation.eulerAngles().z, 225.0f, 1e-3);
    engine.Frames(3, 0.25);  // 2 s: a whole turn, back to the start
    // After a whole turn the angle may read as just under 360 or just over 0. Shifting by 0.5
    // before the modulo brings both close to 0.5, so one comparison accepts either.
    EXPECT_NEAR(std::fmod(go->transform()->localRotation.eulerAngles().z + 0.5f, 360.0f), 0.5f, 1e-3);
}

struct Sample {
    double at;  // seconds since the pulse became visible
    float alpha;
    float percent;
};

// Delay 0.5, Duration 1, LoopDelay 0.2, Loop 2: transparent for 0.5 s, a cycle, a
// pause in the delay state, a second cycle, then no more steps.
TEST_F(EffectsTest, ShiningPulseFollowsDelayCyclePauseCycleThenHolds) {
    auto* go = Child("shine", false);
    auto* s = go->AddComponent<ShiningImage>();
    s->Delay = 0.5f;
    s->LoopDelay = 0.2f;
    s->Loop = 2;
    // Alpha runs straight from 0 to 1 while the colour stays fixed, so the expected alpha equals
    // the expected percent during a cycle.
    s->ColorGradient.SetKeys({{Color(1, 0.5f, 0, 1), 0}, {Color(1, 0.5f, 0, 1), 1}}, {{0, 0}, {1, 1}});
    // Growing from 1 to 2 makes the expected scale 1 + percent.
    s->EndScale = Vector3(2, 2, 2);
    go->SetActive(true);
    EXPECT_TRUE(s->playing());
    // The first cycle runs from 0.5 to 1.5 s and the second from 1.7 to 2.7 s. At 2.25 s the
    // second is 0.55 s in, which with Duration 1 is a percent of 0.55.
    const Sample samples[] = {
        {0.25, 0.0f, 0.0f},   // start delay
        {1.0, 0.5f, 0.5f},    // mid first cycle
        {1.5625, 0.0f, 0.0f}, // the pause between cycles
        {2.25, 0.55f, 0.55f}, // mid second cycle (it began at 1.7)
        {2.6875, 0.9875f, 0.9875f},
        // Past the second cycle's end the loop count is 2 and the step lands in the
        // pause (whose period runs 0.01 s longer than the counting one): transparent.
        {2.75, 0.0f, 0.0f},
    };
    double now = 0;
    for (const Sample& want : samples) {
        // 0.0625 is exact in binary and every sample time is a multiple of it, so the sum does not
        // drift and each sample falls exactly on a frame.
        for (; now < want.at; now += 0.0625) engine.Frames(1, 0.0625);  // frames shorter than the engine's cap
        EXPECT_NEAR(s->color().a, want.alpha, 1e-3) << "at " << want.at;
        EXPECT_NEAR(s->Percent, want.percent, 1e-3) << "at " << want.at;
        // While transparent the object must be back at its resting scale, not left at the size the
        // last cycle reached.
        if (want.alpha == 0) EXPECT_EQ(go->transform()->localScale.x, 1.0f) << "at " << want.at;
        else EXPECT_NEAR(go->transform()->localScale.x, 1.0f + want.percent, 1e-3) << "at " << want.at;
    }
    const float held = s->color().a;
    const float passed = s->PassTimes;
    engine.Frames(4, 0.25);
    // Another full second passes without moving the elapsed time, which shows that the steps have
    // ended and not merely that the pulse is invisible.
    EXPECT_EQ(s->PassTimes, passed);
    EXPECT_EQ(s->color().a, held);
}

TEST_F(EffectsTest, HidingTheCanvasClearsThePulseAndShowingItRestartsFromZero) {
    auto* go = Child("shine");
    auto* s = go->AddComponent<ShiningImage>();
    // Alpha is 1 at both ends, so the 0 seen after hiding can only come from the reset, not from
    // the phase of the pulse.
    s->ColorGradient.SetKeys({{Color(1, 1, 1, 1), 0}}, {{1, 0}, {1, 1}});
    engine.Frames(2, 0.25);
    EXPECT_EQ(s->color().a, 1.0f);
    EXPECT_GT(s->PassTimes, 0.0f);
    canvas->set_enabled(false);
    s->RecheckPlaying();  // what the canvas layer's hierarchy callback runs
    EXPECT_FALSE(s->playing());
    EXPECT_EQ(s->color().a, 0.0f);
    canvas->set_enabled(true);
    s->RecheckPlaying();
    EXPECT_TRUE(s->playing());
    EXPECT_EQ(s->PassTimes, 0.0f);
}

TEST_F(EffectsTest, LobbyPulseMovesOnlyWhenItsDriverTicksIt) {
    auto* go = Child("lobby");
    auto* s = go->AddComponent<ShiningImageLobby>();
    EXPECT_TRUE(s->_isPlaying());
    engine.Frames(2, 0.25);
    // Engine frames alone leave the pulse at 0; it advances only through the direct update() and
    // lateUpdate() calls below, each by the last frame's 0.25 s.
    EXPECT_EQ(s->PassTimes, 0.0f);
    s->update();
    EXPECT_EQ(s->PassTimes, 0.25f);
    s->FixedTime = true;
    s->update();
    s->lateUpdate();
    // With FixedTime set only lateUpdate() counts; if update() had counted too, this would be
    // 0.75.
    EXPECT_EQ(s->PassTimes, 0.5f);
    s->Stop();
    EXPECT_FALSE(s->_isPlaying());
    s->update();
    // A tick after Stop adds nothing, and the progress made before it is gone.
    EXPECT_EQ(s->PassTimes, 0.0f);
}

TEST_F(EffectsTest, CameraImageRendersIntoATextureOfItsRectAndLetsGoOfIt) {
    auto* camObject = GameObject::Create("camera");
    auto* cam = camObject->AddComponent<engine::Camera>();
    auto* go = Child("view", false);
    // Fractional on purpose: the texture must be 200 × 100, so 200.7 is cut down and not rounded
    // to 201.
    engine::RectTransform::Ensure(go)->set_sizeDelta(Vector2(200.7f, 100.2f));
    auto* view = go->AddComponent<RawImageWithCamera>();
    view->TextureCamera = cam;
    go->SetActive(true);
    ASSERT_TRUE(cam->targetTexture);
    EXPECT_EQ(cam->targetTexture->width(), 200);
    EXPECT_EQ(cam->targetTexture->height(), 100);
    EXPECT_EQ(cam->targetTexture->depth(), 16);
    EXPECT_EQ(view->texture(), cam->targetTexture);
    // The camera sits on an object of its own and outlives the view, so its target can still be
    // checked after the destroy pass in the next frame.
    engine::Object::Destroy(go);
    engine.Frames(1, 0.0);
    EXPECT_FALSE(cam->targetTexture);
}

TEST_F(EffectsTest, LuaBuildsAndDrivesTheEffectsByTheirNames) {
    // The registry is shared by the whole process, so a function-local static keeps registration
    // to a single run even when the test is repeated.
    static const bool registered = [] {
        auto& r = lua::Registry::Get();
        lua::RegisterEngineLua(r);
        engine::RegisterRenderLua(r);
        engine::RegisterCanvasLua(r);
        RegisterAnimationEffectsLua(r);
        return true;
    }();
    (void)registered;
    auto env = lua::Env::Create();
    env->Globals().Set("host", Child("host"));
    // No frame runs after the fixture's zero-length one, so update() adds no time and lobbyTime
    // comes from AddTimes alone.
    env->DoChunk(R"(
        local lobby = host:AddComponent(ShiningImageLobby)
        lobby.Duration = 2
        lobby.Delay = 0.5
        lobby:update()
        lobby:AddTimes(0.25)
        lobbyTime = lobby.PassTimes
        local wheel = host:AddComponent(RotatingObject)
        wheel.EndRotation = Engine.Vector3.New(0, 0, 90)
        wheel.Duration = 4
        wheelPlaying = wheel.playing
        local sheet = host:AddComponent(FrameAnimation)
        sheet:RandomDuration(0.5)
        sheetDuration = sheet.Duration
        local view = host:AddComponent(RawImageWithCamera)
        hasCamera = view.TextureCamera ~= nil
    )", "effects", lua::Table());
    EXPECT_FLOAT_EQ(env->Globals().Get<float>("lobbyTime"), 0.25f);
    EXPECT_TRUE(env->Globals().Get<bool>("wheelPlaying"));
    // The default Duration of 1 plus the 0.5 added by RandomDuration, which lengthens the cycle by
    // exactly its argument.
    EXPECT_FLOAT_EQ(env->Globals().Get<float>("sheetDuration"), 1.5f);
    EXPECT_FALSE(env->Globals().Get<bool>("hasCamera"));
    engine::PlayerLoop::Get().ResetForTests();
    env->Dispose();
}

}  // namespace
}  // namespace Corvina
