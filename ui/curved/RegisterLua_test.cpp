/*
 * Runs one Lua script against the registered bindings, then checks from C++ that the image it made
 * can be drawn. The script finds the canvas object through one global and hands its image back
 * through another.
 */
#include "ui/curved/RegisterLua.h"

#include <gtest/gtest.h>

#include "platform/canvas/RegisterLua.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"
#include "platform/render/RegisterLua.h"
#include "ui/curved/UIImageCurved.h"
#include "ui/graphics/GraphicTestSupport.h"

namespace Corvina {
namespace {

struct CurvedLuaTest : testing::GraphicFixture {};

TEST_F(CurvedLuaTest, EveryNameTheGameUsesIsReachable) {
    auto& r = lua::Registry::Get();
    // The curved classes are registered last; their bindings name engine::Behaviour and
    // engine::ui::Image as base classes.
    lua::RegisterEngineLua(r);
    engine::RegisterRenderLua(r);
    engine::RegisterCanvasLua(r);
    RegisterUiCurvedLua(r);
    auto env = lua::Env::Create();
    env->Globals().Set("canvasObject", canvas->gameObject());
    // No rebuild happens while the script runs: setters and Refresh only mark work. So two stage
    // flags still hold their initial true, and item.parentPos still holds its initial zero.
    env->DoChunk(R"(
        local reel = Engine.GameObject.New("Reel")
        reel.transform:SetParent(canvasObject.transform)
        local go = Engine.GameObject.New("Symbol")
        go.transform:SetParent(canvasObject.transform)
        local img = go:AddComponent(UIImageCurved)
        img.PixelVertical = 12
        img.OffsetX, img.OffsetY, img.Angle, img.Depth, img.AngleFactor = 3, 4, 5, 6, 2
        assert(img.PixelVertical == 12 and img.OffsetX == 3 and img.OffsetY == 4 and img.Angle == 5 and img.Depth == 6)
        img.ParentTrans = reel.transform
        img:SetParentTransform(reel.transform)
        img:Refresh()
        img._updateCurvedMesh = false
        assert(img._updateBaseVertices and img._updateSubDivisionVertices and not img._updateCurvedMesh)
        img.parentPos = Engine.Vector3.New(1, 2, 3)
        assert(img.parentPos.y == 2)
        local item = go:AddComponent(UICurve2DItem)
        item.pixelVertical, item.offsetX, item.offsetY, item.angle, item.depth, item.angleFactor = 8, 1, 2, 3, 4, 5
        item:SetParentTransform(reel.transform)
        item:Refresh()
        assert(item.angleFactor == 5 and item.depth == 4 and item.parentPos.x == 0)
        curved = img
    )", "curved", lua::Table());
    auto* img = env->Globals().Get<UIImageCurved*>("curved");
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->PixelVertical(), 12);
    // The script left _updateCurvedMesh false, but the two earlier stages are still marked and
    // raise it again, so the bent mesh does get built.
    EXPECT_GT(Drawn(img).vertices.size(), 0u);
    env->Dispose();
}

}  // namespace
}  // namespace Corvina
