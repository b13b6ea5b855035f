/*
 * Runs Lua chunks against real UI components and checks the results from C++. SetUp registers the
 * Lua types once per process, then builds a canvas with a label, a slider, a button and an image,
 * and a new Lua environment for each test. A chunk finds these objects by name, changes them and
 * leaves results in globals, which Global reads back. Two tests cover lifetime: an environment
 * refuses to be disposed while events still hold its functions.
 */
#include "platform/canvas/RegisterLua.h"

#include <gtest/gtest.h>

#include "platform/canvas/Button.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Slider.h"
#include "platform/canvas/Text.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/device/SystemInfo.h"
#include "platform/events/EventSystem.h"
#include "platform/events/RegisterLua.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"
#include "platform/render/RegisterLua.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/text/RegisterLua.h"

namespace engine {
namespace {

// Members are destroyed in reverse order, so this fixture lets go of the Lua environment before
// the engine. The bare component pointers own nothing and are valid only while their GameObjects
// live.
struct CanvasLuaTest : ::testing::Test {
    TestEngine engine;
    std::shared_ptr<lua::Env> env;
    ui::Text* text = nullptr;
    ui::Slider* slider = nullptr;
    ui::Button* button = nullptr;
    ui::Image* image = nullptr;
    std::shared_ptr<Sprite> sprite;

    void SetUp() override {
        // SetUp runs for every test, but the registry is shared by the process and must be filled
        // only once, so the flag is static and outlives the fixture.
        static bool exposed = false;
        if (!exposed) {
            exposed = true;
            // Engine types come first and canvas types last, since the canvas classes name engine
            // types such as Transform as their bases.
            lua::RegisterEngineLua(lua::Registry::Get());
            RegisterRenderLua(lua::Registry::Get());
            events::RegisterEventsLua(lua::Registry::Get());
            RegisterTextLua(lua::Registry::Get());
            RegisterCanvasLua(lua::Registry::Get());
        }
        // The object names matter: scripts look them up with GameObject.Find, so renaming one
        // breaks the chunks below.
        GameObject* root = GameObject::Create("Canvas");
        root->AddComponent<Canvas>();
        text = CreateUIObject("label", root)->AddComponent<ui::Text>();
        slider = CreateUIObject("progress", root)->AddComponent<ui::Slider>();
        button = CreateUIObject("ok", root)->AddComponent<ui::Button>();
        image = CreateUIObject("icon", root)->AddComponent<ui::Image>();
        // Width and height differ, so swapping the two would show up in the checks.
        sprite = Sprite::Create(std::make_shared<Texture2D>(8, 4), Rect(0, 0, 8, 4), {0.5f, 0.5f});
        // Made after registration and anew for each test, so no global carries over from the test
        // before.
        env = lua::Env::Create();
    }
    // A chunk must assign its results to globals; a local ends with the chunk, out of reach of
    // Global.
    void Run(const std::string& code) { env->DoChunk(code, "canvas_test", lua::Table()); }
    template <class T>
    T Global(const char* k) { return env->Globals().Get<T>(k); }
};

TEST_F(CanvasLuaTest, ScriptsDriveTextSliderButtonAndRectTransform) {
    // seen starts at -1, which the slider is never given, so 0.5 shows that assigning s.value
    // called the listener. The rect is 300 x 40 straight from sizeDelta because the label's
    // anchors coincide.
    Run(R"(
        local label = Engine.GameObject.Find("label"):GetComponent(Engine.UI.Text)
        label.text = "Checking version"
        label.fontSize = 30
        label.alignment = Engine.TextAnchor.MiddleRight
        label.horizontalOverflow = Engine.HorizontalWrapMode.Overflow
        label.lineSpacing = 1.5
        local rt = label.rectTransform
        rt.sizeDelta = Engine.Vector2.New(300, 40)
        rt.anchoredPosition = Engine.Vector2.New(5, 6)
        width, height, x = rt.rect.width, rt.rect.height, rt.anchoredPosition.x

        local s = Engine.GameObject.Find("progress"):GetComponent(Engine.UI.Slider)
        seen = -1
        s.onValueChanged:AddListener(function(v) seen = v end)
        s.value = 0.5
        sliderValue = s.value

        clicks = 0
        local b = Engine.GameObject.Find("ok"):GetComponent(Engine.UI.Button)
        b.onClick:AddListener(function() clicks = clicks + 1 end)
        listeners = b.onClick.listenerCount
    )");
    EXPECT_EQ(text->text(), "Checking version");
    EXPECT_EQ(text->fontSize(), 30);
    EXPECT_EQ(text->alignment(), TextAnchor::MiddleRight);
    EXPECT_EQ(text->horizontalOverflow(), HorizontalWrapMode::Overflow);
    EXPECT_EQ(text->lineSpacing(), 1.5f);
    EXPECT_EQ(Global<double>("width"), 300);
    EXPECT_EQ(Global<double>("height"), 40);
    EXPECT_EQ(Global<double>("x"), 5);
    EXPECT_EQ(slider->value(), 0.5f);
    EXPECT_EQ(Global<double>("seen"), 0.5);
    EXPECT_EQ(Global<double>("sliderValue"), 0.5);
    EXPECT_EQ(Global<double>("listeners"), 1);
    // These clicks come from C++ after the chunk has ended, so the button itself must keep the Lua
    // function alive.
    button->Click();
    button->Click();
    EXPECT_EQ(Global<double>("clicks"), 2);
}

TEST_F(CanvasLuaTest, ImagesTakeSpritesAndTypesFromScripts) {
    image->set_sprite(sprite);
    // SetNativeSize runs while the 8 x 4 sprite is still assigned, so the size checked below stays
    // (8, 4) after img.sprite = nil takes the sprite away.
    Run(R"(
        local img = Engine.GameObject.Find("icon"):GetComponent(Engine.UI.Image)
        spriteWidth = img.sprite.rect.width
        texWidth = img.sprite.texture.width
        img.type = Engine.UI.Image.Type.Filled
        img.color = Engine.Color.New(1, 0, 0, 1)
        img:SetNativeSize()
        isGraphic = img.raycastTarget
        img.sprite = nil
        hasSprite = img.sprite ~= nil
    )");
    EXPECT_EQ(Global<double>("spriteWidth"), 8);
    EXPECT_EQ(Global<double>("texWidth"), 8);
    EXPECT_EQ(image->type(), ui::Image::Type::Filled);
    EXPECT_EQ(image->color(), Color(1, 0, 0, 1));
    EXPECT_TRUE(Global<bool>("isGraphic"));
    EXPECT_FALSE(Global<bool>("hasSprite"));
    EXPECT_EQ(image->sprite(), nullptr);
    EXPECT_EQ(image->rectTransform()->sizeDelta(), Vector2(8, 4));
}

TEST_F(CanvasLuaTest, AddingARectTransformReplacesTheTransform) {
    GameObject* plain = GameObject::Create("plain");
    // Kept only to compare addresses, since the chunk replaces this transform.
    Transform* before = plain->transform();
    // AddComponent goes through RectTransform::Ensure for this type: the first call swaps the
    // transform, and the second returns the same object.
    Run(R"(
        local go = Engine.GameObject.Find("plain")
        local rt = go:AddComponent(Engine.RectTransform)
        rt.sizeDelta = Engine.Vector2.New(10, 20)
        same = go.transform == rt
        again = go:AddComponent(Engine.RectTransform) == rt
    )");
    EXPECT_NE(plain->transform(), before);
    auto* rt = dynamic_cast<RectTransform*>(plain->transform());
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->sizeDelta(), Vector2(10, 20));
    // One component and not two: the new transform took the old one's place.
    EXPECT_EQ(plain->components().size(), 1u);
    EXPECT_TRUE(Global<bool>("same"));
    EXPECT_TRUE(Global<bool>("again"));
}

TEST_F(CanvasLuaTest, ScriptsBlitIntoSingleChannelTexturesAndReadShaderDeclarations) {
    Shader::RegisterBuiltin("Test/LuaDeclared", {{"_MainTex", "_Param"}, {"SOFT_ON"}});
    // _Other is not declared, so HasProperty is false for it, yet keyword B can be enabled
    // although the shader does not list it. A material made from another carries its keywords
    // along. The format is read before the temporary texture is released, and dst goes into a
    // global so that C++ can fetch it.
    Run(R"(
        local rt = Engine.RenderTexture.GetTemporary(2, 2, 0, Engine.RenderTextureFormat.R8)
        r8 = rt.graphicsFormat == Engine.Experimental.Rendering.GraphicsFormat.R8_UNorm
        local dst = Engine.RenderTexture.New(4, 4)
        Engine.Graphics.Blit(Engine.Texture2D.whiteTexture, dst)
        Engine.RenderTexture.ReleaseTemporary(rt)
        local mat = Engine.Material.New(Engine.Shader.Find("Test/LuaDeclared"))
        hasParam, hasOther = mat:HasProperty("_Param"), mat:HasProperty("_Other")
        mat.shaderKeywords = {"SOFT_ON", "B"}
        keywordB = mat:IsKeywordEnabled("B")
        mat.mainTextureScale = Engine.Vector2.New(2, 3)
        scaleY = mat:GetTextureScale("_MainTex").y
        declared = mat.shader:FindPropertyIndex("_Param")
        copy = Engine.Material.New(mat)
        copyKeyword = copy:IsKeywordEnabled("SOFT_ON")
        blitted = dst
    )");
    EXPECT_TRUE(Global<bool>("r8"));
    EXPECT_TRUE(Global<bool>("hasParam"));
    EXPECT_FALSE(Global<bool>("hasOther"));
    EXPECT_TRUE(Global<bool>("keywordB"));
    EXPECT_EQ(Global<double>("scaleY"), 3);
    // Indices count from zero in declaration order: _MainTex is 0 and _Param is 1.
    EXPECT_EQ(Global<double>("declared"), 1);
    EXPECT_TRUE(Global<bool>("copyKeyword"));
    auto* dst = Global<RenderTexture*>("blitted");
    ASSERT_NE(dst, nullptr);
    // Pixel 5 of the 4 x 4 target is the second one in the second row, so the blit must have
    // covered more than the first row.
    EXPECT_EQ(dst->pixels()[5], (Color32{255, 255, 255, 255}));
}

TEST_F(CanvasLuaTest, ScriptsRemoveTheirListenersOneByOne) {
    // Adding a twice registers it twice, and each removal takes out one entry, so the list goes
    // from a, z, a to z, a and then to z. The slider's listener is removed before the value
    // changes and so adds nothing.
    Run(R"(
        local b = Engine.GameObject.Find("ok"):GetComponent(Engine.UI.Button)
        calls = ""
        local function a() calls = calls .. "a" end
        local function z() calls = calls .. "z" end
        b.onClick:AddListener(a)
        b.onClick:AddListener(z)
        b.onClick:AddListener(a)
        b.onClick:Invoke()
        b.onClick:RemoveListener(a)      -- the first of the two
        b.onClick:Invoke()
        b.onClick:RemoveListener(function() end)  -- never added: nothing happens
        b.onClick:RemoveListener(a)
        b.onClick:Invoke()
        left = b.onClick.listenerCount
        local s = Engine.GameObject.Find("progress"):GetComponent(Engine.UI.Slider)
        local function v(x) calls = calls .. x end
        s.onValueChanged:AddListener(v)
        s.onValueChanged:RemoveListener(v)
        s.value = 0.5
    )");
    // One literal for each Invoke. Removing the last a instead of the first would give "az" in the
    // second round.
    EXPECT_EQ(Global<std::string>("calls"), "aza" "za" "z");
    EXPECT_EQ(Global<double>("left"), 1);
}

TEST_F(CanvasLuaTest, DestroyedControlsLetTheirScriptListenersGo) {
    Run(R"(
        Engine.GameObject.Find("progress"):GetComponent(Engine.UI.Slider).onValueChanged:AddListener(function() end)
        Engine.GameObject.Find("ok"):GetComponent(Engine.UI.Button).onClick:AddListener(function() end)
    )");
    EXPECT_THROW(env->Dispose(), lua::DisposeError);  // the listeners still hold script functions
    // DestroyImmediate drops the slider's listener without waiting for a frame. The button still
    // holds its own, so the next Dispose has to fail as well.
    Object::DestroyImmediate(slider->gameObject());
    EXPECT_THROW(env->Dispose(), lua::DisposeError);
    Object::DestroyImmediate(button->gameObject());
    // A refused Dispose can be tried again once the last holder is gone.
    EXPECT_NO_THROW(env->Dispose());
}

TEST_F(CanvasLuaTest, EventsDroppedByScriptsDoNotHoldTheEnvironmentOpen) {
    // kept is a global and stays reachable; dropped is a local, so once the chunk ends no script
    // variable refers to its event.
    Run(R"(
        kept = Engine.Events.UnityEvent.New()
        kept:AddListener(function() end)
        local dropped = Engine.Events.UnityEvent.New()
        dropped:AddListener(function() end)
    )");
    EXPECT_THROW(env->Dispose(), lua::DisposeError);
    EXPECT_EQ(env->LiveCallbacks().size(), 1u);  // only the kept one's, once collected
    // The chunk collects no garbage itself, so Dispose has to cope with an event that has only
    // just become unreachable. It also shows that the environment still runs code after a refused
    // Dispose.
    Run("kept = nil");
    EXPECT_NO_THROW(env->Dispose());
}

TEST_F(CanvasLuaTest, ScriptsDriveSelectablesWithPointerEvents) {
    // Must exist before the chunk, which hands EventSystem.current to the event data.
    auto* es = GameObject::Create("es")->AddComponent<events::EventSystem>();
    // Three OnPointerClick calls give two clicks: the right button is ignored, the left one
    // counts, and so does the call without event data. pressed and state are read between down and
    // up, while the button is held. colors is changed in a local and assigned back, so the change
    // goes through the property's setter.
    Run(R"(
        local b = Engine.GameObject.Find("ok"):GetComponent(Engine.UI.Button)
        clicks = 0
        b.onClick:AddListener(function() clicks = clicks + 1 end)
        local d = Engine.EventSystems.PointerEventData.New(Engine.EventSystems.EventSystem.current)
        d.button = Engine.EventSystems.PointerEventData.InputButton.Right
        b:OnPointerClick(d)
        d.button = Engine.EventSystems.PointerEventData.InputButton.Left
        b:OnPointerDown(d)
        pressed = b:IsPressed()
        state = b.currentSelectionState
        b:OnPointerClick(d)
        b:OnPointerUp(d)
        b:OnPointerClick()
        local c = b.colors
        c.fadeDuration = 0
        b.colors = c
        b.transition = Engine.UI.Selectable.Transition.None
        fade = b.colors.fadeDuration
    )");
    EXPECT_EQ(Global<double>("clicks"), 2);
    EXPECT_TRUE(Global<bool>("pressed"));
    EXPECT_EQ(Global<double>("state"), static_cast<double>(ui::Selectable::SelectionState::Pressed));
    // The chunk never selects the button explicitly; handling the pointer events does it.
    EXPECT_EQ(es->currentSelectedGameObject(), button->gameObject());
    EXPECT_EQ(button->transition(), ui::Selectable::Transition::None);
    EXPECT_EQ(Global<double>("fade"), 0);
}

TEST_F(CanvasLuaTest, ScriptsProjectThroughTheCanvasCamera) {
    // Fixes the pixel numbers used below, with the screen centre at (960, 540).
    Screen::SetSize(1920, 1080);
    // The C++ output parameter becomes a second result in Lua, hence ok and p. The icon's centre
    // is at x = 960 + 200 = 1160, so (1170, 550) lies (10, 10) from it. Half its width of 100 puts
    // the left edge at 1110: 1115 is inside and 1105 outside. The canvases are updated after the
    // camera is assigned and before rt.position is read.
    Run(R"(
        local camGo = Engine.GameObject.New("uicam")
        local cam = camGo:AddComponent(Engine.Camera)
        cam.orthographic = true
        camGo.transform.localPosition = Engine.Vector3.New(0, 0, -10)
        local canvas = Engine.GameObject.Find("Canvas"):GetComponent(Engine.Canvas)
        canvas.renderMode = Engine.RenderMode.ScreenSpaceCamera
        canvas.worldCamera = cam
        Engine.Canvas.ForceUpdateCanvases()
        sameCamera = canvas.worldCamera == cam
        local rt = Engine.GameObject.Find("icon"):GetComponent(Engine.RectTransform)
        rt.sizeDelta = Engine.Vector2.New(100, 100)
        rt.anchoredPosition = Engine.Vector2.New(200, 0)
        local s = Engine.RectTransformUtility.WorldToScreenPoint(cam, rt.position)
        sx, sy = s.x, s.y
        local ok, p = Engine.RectTransformUtility.ScreenPointToLocalPointInRectangle(rt, Engine.Vector3.New(1170, 550, 0), cam)
        hit, px, py = ok, p.x, p.y
        inside = Engine.RectTransformUtility.RectangleContainsScreenPoint(rt, Engine.Vector2.New(1115, 540), cam)
        outside = Engine.RectTransformUtility.RectangleContainsScreenPoint(rt, Engine.Vector2.New(1105, 540), cam)
        local ray = cam:ScreenPointToRay(Engine.Vector3.New(960, 540, 0))
        rayZ = ray.direction.z
    )");
    EXPECT_TRUE(Global<bool>("sameCamera"));
    EXPECT_NEAR(Global<double>("sx"), 1160, 1e-2);
    EXPECT_NEAR(Global<double>("sy"), 540, 1e-2);
    EXPECT_TRUE(Global<bool>("hit"));
    EXPECT_NEAR(Global<double>("px"), 10, 1e-2);
    EXPECT_NEAR(Global<double>("py"), 10, 1e-2);
    EXPECT_TRUE(Global<bool>("inside"));
    EXPECT_FALSE(Global<bool>("outside"));
    // The camera is not turned, so its ray through the screen centre runs straight along +z.
    EXPECT_DOUBLE_EQ(Global<double>("rayZ"), 1.0);
}

}  // namespace
}  // namespace engine
