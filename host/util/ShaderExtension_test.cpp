/*
 * Checks that material creation returns a separate material for a usable shader, and null plus one
 * info line for a null or destroyed one. A log hook gathers each line with its type, so the silent
 * success path and the two refusals are checked from the same list.
 */
#include "host/util/ShaderExtension.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"

namespace Extensions {
namespace {

TEST(ShaderExtension, CreateMaterial) {
    std::vector<std::pair<std::string, engine::LogType>> lines;
    const int hook = engine::Debug::AddHook(
        [&](const std::string& m, const std::string&, engine::LogType t) { lines.emplace_back(m, t); });
    auto shader = engine::Shader::Create("Custom/UI/Glow", 3000);
    auto m = ShaderExtension::CreateMaterial(shader, HideFlags::HideAndDontSave);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->shader(), shader);
    EXPECT_EQ(m->renderQueue(), 3000);
    EXPECT_NE(ShaderExtension::CreateMaterial(shader, HideFlags::DontSave), m);  // a new one each time
    EXPECT_TRUE(lines.empty());

    EXPECT_EQ(ShaderExtension::CreateMaterial(nullptr, HideFlags::DontSave), nullptr);
    // The shared_ptr still holds the object after this, so the next call reaches the IsDestroyed
    // test and not the null test.
    engine::Object::DestroyImmediate(shader.get());
    EXPECT_EQ(ShaderExtension::CreateMaterial(shader, HideFlags::DontSave), nullptr);
    // Removed before the ASSERT below, which leaves the function when it fails, because the hook
    // refers to the local lines.
    engine::Debug::RemoveHook(hook);
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& [msg, type] : lines) {
        EXPECT_EQ(msg, "当前平台不支持改shader");
        EXPECT_EQ(type, engine::LogType::Log);
    }
}

}  // namespace
}  // namespace Extensions
