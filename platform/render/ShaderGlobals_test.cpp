/*
 * Tests the global shader values from C++ and from Lua. The store lasts for the whole process, so
 * each test clears it first and then reads back what it set through the Shader getters.
 */
#include <gtest/gtest.h>

#include "platform/lua/EngineExports.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"
#include "platform/render/RegisterLua.h"
#include "platform/render/Shader.h"

namespace engine {
namespace {

TEST(ShaderGlobalsTest, ArraysAreCopiedAndReplacedWhole) {
    Shader::ClearGlobalValues();
    const int id = Shader::PropertyToID("TransLocalToCanvasLocals");
    EXPECT_TRUE(Shader::GetGlobalMatrixArray(id).empty());
    std::vector<Matrix4x4> m(3, Matrix4x4::identity());
    // Only the middle element differs from identity, so reading index 1 back shows that both order
    // and content were kept.
    m[1] = Matrix4x4::Translate({5, 6, 7});
    Shader::SetGlobalMatrixArray(id, m);
    m[1] = Matrix4x4::identity();  // the store holds its own copy
    ASSERT_EQ(Shader::GetGlobalMatrixArray(id).size(), 3u);
    EXPECT_EQ(Shader::GetGlobalMatrixArray(id)[1].MultiplyPoint3x4({0, 0, 0}), (Vector3{5, 6, 7}));
    // Passing two of the three elements must shrink the stored array; the old third matrix may not
    // linger.
    Shader::SetGlobalMatrixArray(id, std::span<const Matrix4x4>(m.data(), 2));
    EXPECT_EQ(Shader::GetGlobalMatrixArray(id).size(), 2u);
    // An id that was never set reads as zero.
    EXPECT_EQ(Shader::GetGlobalFloat(Shader::PropertyToID("_Never")), 0.0f);
}

TEST(ShaderGlobalsTest, LuaSetsByNameOrId) {
    Shader::ClearGlobalValues();
    auto& r = lua::Registry::Get();
    // Both registrations come before the chunk runs, since it relies on the Engine tables.
    lua::RegisterEngineLua(r);
    RegisterRenderLua(r);
    auto env = lua::Env::Create();
    // Covers a set by name, a set by id and an array of one vector; the integer 4 must arrive as
    // the float 4.0.
    env->DoChunk(R"(
        Engine.Shader.SetGlobalFloat("_Flow", 2.5)
        Engine.Shader.SetGlobalFloat(Engine.Shader.PropertyToID("_Wave"), 4)
        Engine.Shader.SetGlobalVectorArray("_Tints", {Engine.Vector4.New(1, 2, 3, 4)})
        assert(#Engine.Shader.GetGlobalVectorArray("_Tints") == 1)
    )", "globals", lua::Table());
    EXPECT_EQ(Shader::GetGlobalFloat(Shader::PropertyToID("_Flow")), 2.5f);
    EXPECT_EQ(Shader::GetGlobalFloat(Shader::PropertyToID("_Wave")), 4.0f);
    ASSERT_EQ(Shader::GetGlobalVectorArray(Shader::PropertyToID("_Tints")).size(), 1u);
    EXPECT_EQ(Shader::GetGlobalVectorArray(Shader::PropertyToID("_Tints"))[0].w, 4.0f);
    env->Dispose();
}

}  // namespace
}  // namespace engine
