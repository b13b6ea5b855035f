/*
 * Drives the Lua bindings of the UI graphics from one script and then reads two fields back in
 * C++. The suite fills the shared registry once, each test builds its own Lua environment, and the
 * script reaches the C++ objects through the globals host, spr and tex. Most checks are Lua
 * asserts, which raise an error on the first mismatch.
 */
#include "ui/graphics/RegisterLua.h"

#include <gtest/gtest.h>

#include "platform/canvas/RegisterLua.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"
#include "platform/render/RegisterLua.h"
#include "ui/graphics/GraphicTestSupport.h"
#include "ui/graphics/ImageShaderAnim.h"
#include "ui/graphics/ImageShape.h"
#include "ui/graphics/ImageSingleAtlasTex.h"

namespace Corvina {
namespace {

struct GraphicsLuaTest : testing::GraphicFixture {
    std::shared_ptr<lua::Env> env;
    // Runs once before the first test object is built, so the registry is already filled when the
    // constructor creates an environment.
    static void SetUpTestSuite() {
        auto& r = lua::Registry::Get();
        lua::RegisterEngineLua(r);
        engine::RegisterRenderLua(r);
        engine::RegisterCanvasLua(r);
        RegisterUiGraphicsLua(r);
    }
    GraphicsLuaTest() { env = lua::Env::Create(); }
    void Run(const std::string& code) { env->DoChunk(code, "graphics_test", lua::Table()); }
};

TEST_F(GraphicsLuaTest, EveryGraphicIsBuiltAndConfiguredFromLuaByItsFieldNames) {
    engine::GameObject* go = engine::CreateUIObject("host", canvas->gameObject());
    env->Globals().Set("host", go);
    // The script's numbers come from this sprite: it is 16 by 32 with borders 1, 2, 3 and 4, so
    // border.w is 4 and textureRect.x is 16. At 100 pixels per unit, its 16 texels give bounds
    // 0.16 wide.
    auto sprite = SpriteOf(64, engine::Rect(16, 32, 16, 32), {1, 2, 3, 4});
    auto texture = std::make_shared<engine::Texture2D>(64, 32);
    // Lua receives raw pointers, and the local shared pointers keep the sprite and texture alive
    // until the script has finished.
    env->Globals().Set("spr", sprite.get());
    env->Globals().Set("tex", texture.get());
    // The host sits under a canvas, so the 50 written to the cached reference value is replaced on
    // the next read: 100 / 100 gives a pixelsPerUnit of 1, and the multiplier makes it 2. The
    // sliced type prefers a width of 4, the left border 1 plus the right border 3. Writing a
    // fillAmount of 2 reads back as 1 because the setter clamps. For the matrix, z is 3 + 2 * 1 =
    // 5, and the inverse of scale 2 is 0.5.
    Run(R"(
        local anim = host:AddComponent(ImageShaderAnim)
        anim.m_Sprite = spr
        anim.m_TexAnim = spr
        anim.m_Type = SpriteGraphicBase.Type.Sliced
        anim.m_FillCenter = false
        anim.m_FillMethod = SpriteGraphicBase.FillMethod.Radial90
        anim.m_FillAmount = 0.5
        anim.m_FillClockwise = false
        anim.m_FillOrigin = 2
        anim.m_PreserveAspect = true
        anim.m_UseSpriteMesh = true
        anim.m_AlphaHitTestMinimumThreshold = 0.25
        anim.m_IndexInTex = 3
        anim.m_DurationAnimator = 2
        anim.m_DurationSN = 1
        anim.m_SNDelay = 0.5
        anim.m_PixelsPerUnitMultiplier = 2
        anim.m_CachedReferencePixelsPerUnit = 50
        anim.m_OverrideSprite = nil
        assert(anim.sprite == spr and anim.activeSprite == spr and anim.hasBorder)
        assert(anim.type == 1 and anim.fillMethod == 2 and anim.fillOrigin == 2 and anim.fillAmount == 0.5)
        assert(anim.multipliedPixelsPerUnit == 2 and anim.pixelsPerUnit == 1)
        assert(anim.m_IndexInTex == 3 and anim.m_SNDelay == 0.5 and anim.m_Tracked == false)
        assert(anim.eventAlphaThreshold == 0.75 and anim.preferredWidth == 4 and anim.flexibleWidth == -1)
        anim.fillAmount = 2
        assert(anim.fillAmount == 1)
        anim:SetNativeSize()
        assert(anim:IsRaycastLocationValid(Engine.Vector2.New(0, 0)) ~= nil)

        local shapeObj = Engine.GameObject.New("shape")
        local shape = shapeObj:AddComponent(ImageShape)
        local d = UIMeshData.New()
        d.vertices = {Engine.Vector2.New(0, 0), Engine.Vector2.New(0, 1), Engine.Vector2.New(1, 0)}
        d.uvs = d.vertices
        d.triangles = {0, 1, 2}
        assert(d:Valid())
        shape.m_MeshData = d
        assert(shape:HasValidMeshData() and #shape.m_MeshData.triangles == 3)
        shape.m_MeshData = nil
        assert(not shape:HasValidMeshData())

        local atlasMat = Engine.GameObject.New("mat"):AddComponent(ImageAtlasMat)
        atlasMat.m_Sprite = spr
        assert(atlasMat.sprite == spr)

        local single = Engine.GameObject.New("single"):AddComponent(ImageSingleAtlasTex)
        single.m_MainTex = tex
        single.m_SliceName = "coin"
        single.m_UV = Engine.Vector4.New(0.25, 0.5, 0.75, 0.625)
        single.m_Size = Engine.Vector2Int.New(120, 40)
        single.m_PreserveAspect = true
        single._alphaHitTestMinimumThreshold = 0.5
        assert(single.mainTex == tex and single.m_SliceName == "coin" and single.m_UV.w == 0.625)
        assert(single.alphaHitTestMinimumThreshold == 0.5 and single.preserveAspect)
        single:SetNativeSize()
        assert(single.rectTransform.sizeDelta.x == 120)

        local c = Engine.Color32.New(1, 2, 3, 255)
        assert(c.a == 255)
        local m = Engine.Matrix4x4.TRS(Engine.Vector3.New(1, 2, 3), Engine.Quaternion.Euler(0, 0, 0), Engine.Vector3.New(2, 2, 2))
        assert(m:MultiplyPoint3x4(Engine.Vector3.New(1, 1, 1)).z == 5 and m.inverse:Get(0, 0) == 0.5)
        assert(not pcall(function() return m:Get(4, 0) end))
        assert(Engine.Rect.New(0, 0, 2, 2).xMax == 2 and Engine.Vector4.one.w == 1)
        assert(Engine.UI.Image.FillMethod.Radial360 == 4 and Engine.UI.Image.Origin360.Left == 3)
        assert(spr.border.w == 4 and spr.packed == false and #spr.triangles == 6)
        assert(math.abs(spr.bounds.size.x - 0.16) < 1e-6 and #spr.uv == 4 and spr.textureRect.x == 16)
    )");
    // Looks the component up from C++ to show that the script added it to this very object and
    // that its writes reached the C++ fields.
    auto* anim = go->GetComponent<ImageShaderAnim>();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->m_FillOrigin, 2);
    EXPECT_EQ(anim->m_DurationSN, 1);
}

}  // namespace
}  // namespace Corvina
