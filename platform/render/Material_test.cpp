/*
 * Tests how materials store and copy values, and how shaders are registered, found by name and
 * asked for their declarations. Property ids, global keywords and shader lookup are static on
 * Shader, so they are shared by the tests in this process; the tests use distinct shader names to
 * keep apart.
 */
#include "platform/render/Material.h"

#include <gtest/gtest.h>

#include "platform/render/Texture2D.h"

namespace engine {
namespace {

// Ids depend on case, and an id that was never handed out maps to an empty name.
TEST(ShaderTest, PropertyIdsAreStableAndDistinct) {
    int a = Shader::PropertyToID("_FlowSpeed");
    EXPECT_EQ(a, Shader::PropertyToID("_FlowSpeed"));
    EXPECT_NE(a, Shader::PropertyToID("_flowSpeed"));
    EXPECT_EQ(Shader::IDToProperty(a), "_FlowSpeed");
    EXPECT_EQ(Shader::IDToProperty(-5), "");
}

TEST(ShaderTest, FindSeesOnlyLiveShaders) {
    {
        // s holds the shader only within this scope. Find must return null afterwards, which shows
        // that the lookup does not keep shaders alive.
        auto s = Shader::Create("Custom/UI/Probe");
        EXPECT_EQ(Shader::Find("Custom/UI/Probe"), s);
    }
    EXPECT_EQ(Shader::Find("Custom/UI/Probe"), nullptr);
    Shader::EnableKeyword("SOFTMASK_ON");
    EXPECT_TRUE(Shader::IsKeywordEnabled("SOFTMASK_ON"));
    // Also clears the global keyword, so it does not stay on for later tests.
    Shader::DisableKeyword("SOFTMASK_ON");
    EXPECT_FALSE(Shader::IsKeywordEnabled("SOFTMASK_ON"));
}

TEST(MaterialTest, ValuesByNameAndIdAreOneStoreAndCopiesAreIndependent) {
    auto shader = Shader::Create("UI/Test", 3000);
    Material m(shader);
    m.SetFloat("_Speed", 2.5f);
    EXPECT_EQ(m.GetFloat(Shader::PropertyToID("_Speed")), 2.5f);
    EXPECT_EQ(m.GetFloat("_Missing"), 0.0f);
    auto tex = std::make_shared<Texture2D>(2, 2);
    m.set_mainTexture(tex);
    m.EnableKeyword("B_ON");
    // Enabled after B_ON so that the sorted order checked below differs from the insertion order.
    m.EnableKeyword("A_ON");
    EXPECT_EQ(m.renderQueue(), 3000);

    // Changes to the copy must not reach m, yet both refer to the same texture object.
    auto c = Material::Copy(m);
    c->SetFloat("_Speed", 7.0f);
    c->DisableKeyword("A_ON");
    c->set_renderQueue(2450);
    EXPECT_EQ(m.GetFloat("_Speed"), 2.5f);
    EXPECT_EQ(c->mainTexture(), tex);
    EXPECT_EQ(m.shaderKeywords(), (std::vector<std::string>{"A_ON", "B_ON"}));
    EXPECT_EQ(c->shaderKeywords(), (std::vector<std::string>{"B_ON"}));
    EXPECT_EQ(m.renderQueue(), 3000);
    EXPECT_EQ(c->renderQueue(), 2450);

    // tex still owns the memory here, so the null result comes from the destroyed check in
    // GetTexture and not from a lost reference.
    Object::DestroyImmediate(tex.get());
    EXPECT_EQ(m.mainTexture(), nullptr);
}

TEST(MaterialTest, HasPropertyMeansTheShaderDeclaresIt) {
    auto shader = Shader::Create("Custom/UI/Declared");
    shader->Declare({{"_MainTex", "_Param"}, {"MASK_ON"}});
    // Declares a name that is already there; the count of 2 below shows it is not added twice.
    shader->DeclareProperty("_Param");
    Material m(shader);
    // Setting a value must not make the property count as declared, though the value stays
    // readable.
    m.SetFloat("_Undeclared", 1.0f);
    struct Case {
        const char* name;
        bool has;
    };
    for (const Case& c : {Case{"_MainTex", true}, Case{"_Param", true}, Case{"_Undeclared", false}, Case{"_Other", false}})
        EXPECT_EQ(m.HasProperty(c.name), c.has) << c.name;
    EXPECT_EQ(m.GetFloat("_Undeclared"), 1.0f) << "the value is kept all the same";
    EXPECT_EQ(shader->GetPropertyCount(), 2);
    EXPECT_EQ(shader->FindPropertyIndex("_Param"), 1);
    EXPECT_EQ(shader->GetPropertyName(5), "");
    EXPECT_TRUE(shader->HasKeyword("MASK_ON"));
    // Without a shader nothing is declared, and the query must not dereference null.
    EXPECT_FALSE(Material(nullptr).HasProperty("_MainTex"));
}

TEST(ShaderTest, BuiltinProgramsAreFoundAndLendTheirDeclarationsToShadersOfTheirName) {
    // Must run before the registration below, which makes the name resolvable.
    EXPECT_EQ(Shader::Find("Test/Builtin"), nullptr);
    auto builtin = Shader::RegisterBuiltin("Test/Builtin", {{"_MaskTex"}, {"SOFT"}, 3100});
    EXPECT_EQ(Shader::Find("Test/Builtin"), builtin);
    EXPECT_EQ(builtin->renderQueue, 3100);
    {
        // Nothing is declared on this shader directly; its property and keyword come from the
        // builtin of the same name.
        auto loaded = Shader::Create("Test/Builtin");
        EXPECT_EQ(Shader::Find("Test/Builtin"), loaded) << "a live shader of the name comes first";
        EXPECT_TRUE(loaded->HasProperty(Shader::PropertyToID("_MaskTex")));
        EXPECT_EQ(loaded->keywords(), std::vector<std::string>{"SOFT"});
    }
    // With the loaded shader gone, the lookup falls back to the builtin.
    EXPECT_EQ(Shader::Find("Test/Builtin"), builtin);
}

}  // namespace
}  // namespace engine
