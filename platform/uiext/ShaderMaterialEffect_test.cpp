/*
 * Checks on a running test engine which material a graphic ends up with after the effects and the
 * soft mask have started. The fixture replaces the shader loader with one that records the asked
 * paths and knows one shader, and it collects error messages through a log hook. Tests add
 * components to fresh objects, run a frame so that Start is called, and then read the material.
 */
#include "platform/uiext/ShaderMaterialEffect.h"

#include <gtest/gtest.h>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/render/Texture2D.h"
#include "platform/uiext/ShaderSource.h"
#include "platform/uiext/SoftMaskScript.h"

namespace engine::ui::extensions {
namespace {

// The loader and the log hook are process-wide and capture this, so the destructor must remove
// both before the fixture's members go.
struct ShaderMaterialEffectTest : ::testing::Test {
    TestEngine engine;
    std::vector<std::string> asked;
    std::vector<std::string> errors;
    int hook = Debug::AddHook([this](const std::string& m, const std::string&, LogType t) {
        if (t == LogType::Error) errors.push_back(m);
    });
    std::shared_ptr<Shader> additive = Shader::Create("Test/UIAdditive");
    ShaderMaterialEffectTest() {
        ShaderSource::SetLoader([this](const std::string& path) {
            asked.push_back(path);
            // Other paths give null, which lets a test see an effect whose shader is not found.
            return path == "Assets/CommonAssests/Shader/UIAdditive.shader" ? additive : nullptr;
        });
    }
    ~ShaderMaterialEffectTest() override {
        ShaderSource::SetLoader(nullptr);
        Debug::RemoveHook(hook);
    }
    GameObject* UIObject(bool withImage) {
        GameObject* go = CreateUIObject("effect");
        if (withImage) go->AddComponent<Image>();
        return go;
    }
};

TEST_F(ShaderMaterialEffectTest, AGraphicWithoutItsOwnMaterialDrawsWithTheEffectsShader) {
    struct Case {
        const char* what;
        std::shared_ptr<Material> assigned;
        bool replaced;
    };
    auto own = std::make_shared<Material>(Shader::Create("Test/Own"));
    const Case cases[] = {
        {"no material", nullptr, true},
        {"the default UI material", Graphic::defaultGraphicMaterial(), true},
        {"a material of its own", own, false},
    };
    // Each case needs its own object, since Start decides once, from the material assigned before
    // it.
    for (const Case& c : cases) {
        GameObject* go = UIObject(true);
        auto* img = go->GetComponent<Image>();
        img->set_material(c.assigned);
        auto* fx = go->AddComponent<UIAdditiveEffect>();
        engine.Frames(1);
        EXPECT_EQ(img->assignedMaterial() == fx->effectMaterial().get(), c.replaced) << c.what;
        if (c.replaced) {
            EXPECT_EQ(img->material()->shader(), additive) << c.what;
        } else {
            EXPECT_EQ(img->material(), own) << c.what;
        }
    }
    // Two of the three cases build a material; the third returns before asking for a shader.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ShaderMaterialEffectTest, CropSettingsReachTheMaterialAndNoGraphicIsAnError) {
    GameObject* go = UIObject(true);
    auto* crop = go->AddComponent<UIImageCrop>();
    // Set before start, when there is no material yet, so 0.25 can reach it only through
    // OnMaterialMade.
    crop->SetXCrop(0.25f);
    engine.Frames(1);
    ASSERT_NE(crop->effectMaterial(), nullptr);
    EXPECT_EQ(crop->effectMaterial()->shader(), nullptr) << "no shader at that path: a material without one";
    EXPECT_EQ(crop->effectMaterial()->GetFloat("_XCrop"), 0.25f);
    EXPECT_EQ(crop->effectMaterial()->GetFloat("_YCrop"), 1.0f);
    // The material exists now, so the setter writes to it directly; 7 is clamped to 1.
    crop->SetYCrop(7.0f);
    EXPECT_EQ(crop->effectMaterial()->GetFloat("_YCrop"), 1.0f) << "kept within 0..1";
    EXPECT_EQ(asked.back(), "Assets/CommonAssests/Shader/UIImageCrop.shader");

    // Without a graphic Start stops at the error, and the single entry also shows that the crop
    // effect logged none.
    UIObject(false)->AddComponent<UIMultiplyEffect>();
    engine.Frames(1);
    EXPECT_EQ(errors, std::vector<std::string>{"Please attach component to a Graphical UI component"});
}

TEST_F(ShaderMaterialEffectTest, SoftMaskScriptMakesItsMaskMaterialAtStart) {
    GameObject* go = UIObject(true);
    auto* mask = go->AddComponent<SoftMaskScript>();
    mask->AlphaMask = std::make_shared<Texture2D>(4, 4);
    // These values differ from the defaults, so a setting left unwritten would show; FlipAlphaMask
    // keeps its false and must arrive as 0.
    mask->CutOff = 0.3f;
    mask->HardBlend = true;
    engine.Frames(1);
    ASSERT_NE(mask->maskMaterial(), nullptr);
    EXPECT_EQ(asked.back(), SoftMaskScript::kShaderPath);
    EXPECT_EQ(go->GetComponent<Image>()->assignedMaterial(), mask->maskMaterial().get());
    EXPECT_EQ(mask->maskMaterial()->GetTexture("_AlphaMask"), mask->AlphaMask);
    EXPECT_EQ(mask->maskMaterial()->GetFloat("_CutOff"), 0.3f);
    EXPECT_EQ(mask->maskMaterial()->GetFloat("_HardBlend"), 1.0f);
    EXPECT_EQ(mask->maskMaterial()->GetFloat("_FlipAlphaMask"), 0.0f);
}

}  // namespace
}  // namespace engine::ui::extensions
