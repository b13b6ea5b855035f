/*
 * Checks the early exit of shader loading: with no asset manager instance, the call returns null
 * and logs a single warning that ends with the requested path.
 */
#include "host/util/ShaderUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/content/AssetsManager.h"
#include "platform/core/Debug.h"

namespace Corvina {
namespace {

// The loaded-shader case runs against the real manager in host/content's tests.
TEST(ShaderUtil, BeforeTheAssetManagerExistsWarnsAndGivesNull) {
    // The case needs a process in which no manager has been created; otherwise LoadShader would go
    // on to the manager, so the test stops here.
    ASSERT_FALSE(AssetsManager::Me);
    std::vector<std::pair<std::string, engine::LogType>> lines;
    int hook = engine::Debug::AddHook(
        [&](const std::string& c, const std::string&, engine::LogType t) { lines.emplace_back(c, t); });
    EXPECT_EQ(ShaderUtil::LoadShader("Assets/Shaders/Glow.shader"), nullptr);
    engine::Debug::RemoveHook(hook);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, "AssetsManager尚未初始化 Assets/Shaders/Glow.shader");
    EXPECT_EQ(lines[0].second, engine::LogType::Warning);
}

}  // namespace
}  // namespace Corvina
