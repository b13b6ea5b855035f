// The lobby graphics built from prefabs that arrive in bundles: the reel strip with
// its spin records, read and changed from Lua; the game's dice with their mesh: the
// controller plans the throws, each die rolls to a face, and the faces, rotations and
// rest positions are read back from Lua once the settle has ended.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "app/RegisterAll.h"
#include "host/content/AssetObjectFactory.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/BundleTestSupport.h"
#include "platform/assets/PrefabAsset.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasRenderer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/Env.h"
#include "platform/render/ImageCodec.h"
#include "ui/mesh/ImageDice.h"
#include "tests/support/LiveAssets.h"
#include "tests/support/PackBundles.h"

namespace {

using engine::testing::BundleScratch;
using engine::testing::WriteBytes;
using engine::testing::ReadBytes;

// Both prefab bundles depend on dice_art, so the reel and the dice share one set of pictures.
// die.png is packed under two paths, which lets one 8 x 4 file act as both the main and the second
// texture. Each die has its own material asset with the same shader, so the Lua check that their
// materials differ can hold.
const char* kBundles = R"({
  "groups": [{"manifest": "other_bundle_info", "assetIndex": "other_asset_info.json", "fileList": "outergame_file_list.json",
    "bundles": [
      {"name": "dice_art", "assets": [
        {"path": "Assets/Dice/die.png", "file": "die.png"},
        {"path": "Assets/Dice/rot.png", "file": "die.png"},
        {"path": "Assets/Dice/die.sprite", "json": {"texture": "Assets/Dice/die.png"}},
        {"path": "Assets/Dice/die.mesh", "file": "die.mesh"},
        {"path": "Assets/Dice/die1.mat", "json": {"shader": "Custom/UI/Dice"}},
        {"path": "Assets/Dice/die2.mat", "json": {"shader": "Custom/UI/Dice"}}]},
      {"name": "lobby_reel", "dependencies": ["dice_art"], "assets": [
        {"path": "Assets/Lobby/reel.prefab", "file": "reel.prefab"}]},
      {"name": "dice_table", "dependencies": ["dice_art"], "assets": [
        {"path": "Assets/Dice/table.prefab", "file": "table.prefab"}]}]}]
})";

// A cube of side 2: 8 corners, one normal and texture coordinate each, two sub-meshes.
const char* kReel = R"({
  "name": "Machine", "rectTransform": {"sizeDelta": [500, 200]},
  "components": [{"type": "Engine.Canvas"}],
  "children": [
    {"name": "Reel", "rectTransform": {"sizeDelta": [500, 200], "pivot": [0, 0]},
     "components": [{"type": "ImageLobbyReel", "fields": {
        "m_MainTex": {"asset": "Assets/Dice/die.png"}, "m_AnimTex": {"asset": "Assets/Dice/rot.png"},
        "m_Num": 2, "m_NumCycs": 1, "m_InternalPixelBetweenSlice": 20, "m_InsideMargin": 0.04, "m_OutsideMargin": 0.05,
        "m_SliceSize": [100, 100], "m_TotalTime": 8, "m_AlphaHitTestMinimumThreshold": 0,
        "m_Animations": [
          {"ReelAnimations": [{"Duration": 2, "StopTime": 0.5, "PixelsPerSecond": 600}], "m_IsUpward": true, "m_Delay": 1},
          {"ReelAnimations": [{"Duration": 3, "StopTime": 1, "PixelsPerSecond": 240}], "m_IsUpward": false, "m_Delay": 2}]}}]}]
})";

// Each sub-mesh lists 18 indices: 6 triangles, or 3 of the cube's faces. The first covers z = -1,
// z = 1 and y = -1, the second y = 1, x = -1 and x = 1. The normals point from the centre through
// each corner, with 0.577 being about 1 / sqrt(3). The corners span -1 to 1, which gives the
// bounds size of 2 checked from Lua.
const char* kMesh = R"({
  "vertices": [[-1, -1, -1], [1, -1, -1], [1, 1, -1], [-1, 1, -1], [-1, -1, 1], [1, -1, 1], [1, 1, 1], [-1, 1, 1]],
  "normals": [[-0.577, -0.577, -0.577], [0.577, -0.577, -0.577], [0.577, 0.577, -0.577], [-0.577, 0.577, -0.577],
              [-0.577, -0.577, 0.577], [0.577, -0.577, 0.577], [0.577, 0.577, 0.577], [-0.577, 0.577, 0.577]],
  "uv": [[0, 0], [1, 0], [1, 1], [0, 1], [0, 0], [1, 0], [1, 1], [0, 1]],
  "subMeshes": [[0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4],
                [3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5]]
})";

// Builds the JSON of one die by joining raw string pieces around its number. Die(1, 100) yields
// "Die1" at [100, 100, 0], using die1.mat and the references shadow1, home1 and back1. Those ids
// must exist in the prefab around it, so Table has to define a matching set for every number
// passed here.
std::string Die(int n, int x) {
    const std::string i = std::to_string(n);
    return R"({"name": "Die)" + i + R"(", "rectTransform": {"sizeDelta": [80, 80], "localPosition": [)" + std::to_string(x) +
           R"(, 100, 0]},
     "components": [{"type": "ImageDice", "fields": {
        "m_Sprite": {"asset": "Assets/Dice/die.sprite"}, "m_Mesh": {"asset": "Assets/Dice/die.mesh"},
        "m_Material": {"asset": "Assets/Dice/die)" + i + R"(.mat"}, "m_RotTex": {"asset": "Assets/Dice/rot.png"},
        "m_SixFace": [[0, 0, 0], [1.5708, 0, 0], [0, 1.5708, 100], [0, -1.5708, 0], [-1.5708, 0, 0], [3.1416, 0, 0]],
        "m_ShadowRect": {"ref": "shadow)" + i + R"("}, "m_InitPosition": {"ref": "home)" + i + R"("},
        "m_BackPosition0": {"ref": "back)" + i + R"("}, "m_BackPosition1": {"ref": "home)" + i + R"("},
        "m_RollRange": [1, 2], "m_NRollRange": [0, 1], "m_DurationRange": [1, 2], "m_EnterRotateSpeedRange": [1, 2],
        "m_PathAnimationCurve": {"keys": [[0, 0, 1, 1], [1, 1, 1, 1]]},
        "m_AnimationCurve0": {"keys": [[0, 0, 1, 1], [1, 1, 1, 1]]},
        "m_MeshScale": [1, -1, 1], "m_ModifiedMatrix": [2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1]}}]})";
}

// The home, back and shadow objects are siblings of the dice under Dices, so their local positions
// can be compared directly with those of the dice. Each die is placed exactly on its home: Die(1,
// 100) matches Home1 and Die(2, 300) matches Home2. A third die would need its own home, back and
// shadow entries as well as a material.
std::string Table() {
    return R"({
  "name": "DiceTable", "rectTransform": {"sizeDelta": [800, 600]},
  "components": [{"type": "Engine.Canvas"}],
  "children": [
    {"name": "Dices", "rectTransform": {"sizeDelta": [800, 400], "pivot": [0, 0]},
     "components": [{"type": "DicesCtrller", "fields": {
        "m_LaunchAngleRange": [0.3, 1.2], "m_LaunchPathRange": [200, 400], "m_AdditionalDist": 4,
        "m_MaxTryCount": 5, "m_InitPosDist": -1, "m_MarchDistPer": 50, "m_AllowIntersect": false}}],
     "children": [
       {"name": "Home1", "id": "home1", "rectTransform": {"localPosition": [100, 100, 0]}},
       {"name": "Home2", "id": "home2", "rectTransform": {"localPosition": [300, 100, 0]}},
       {"name": "Back1", "id": "back1", "rectTransform": {"localPosition": [600, 60, 0]}},
       {"name": "Back2", "id": "back2", "rectTransform": {"localPosition": [700, 60, 0]}},
       {"name": "Shadow1", "id": "shadow1", "rectTransform": {}},
       {"name": "Shadow2", "id": "shadow2", "rectTransform": {}},
       )" + Die(1, 100) + ",\n       " + Die(2, 300) + R"(]}]
})";
}

// One packed set of bundles serves both tests, and it is written and packed afresh for each of
// them because gtest builds a new fixture per test.
struct LobbyPrefabsTest : ::testing::Test {
    engine::TestEngine engine;
    BundleScratch src{"dice-src"}, out{"dice-out"};
    void SetUp() override {
        RegisterAllLua();
        engine::SceneManager::UnloadAll();
        // The throws draw on random numbers, so a fixed seed makes every run plan the same ones.
        engine::Random::InitState(18);
        // The picture is 8 wide and 4 high on purpose of the checks that follow: unequal sides let
        // a swapped width and height show up in the Lua and vertex checks.
        std::vector<uint8_t> px(8 * 4 * 4, 180);
        auto png = engine::EncodePng(px.data(), 8, 4, 4);
        WriteBytes(src / "die.png", std::string(png.begin(), png.end()));
        WriteBytes(src / "die.mesh", kMesh);
        WriteBytes(src / "bundles.json", kBundles);
        WriteBytes(src / "table.prefab", Table());
        WriteBytes(src / "reel.prefab", kReel);
        ASSERT_EQ(corvina::testing::PackBundles(CORVINA_PACK_EXE, src, out), 0) << ReadBytes(out / "pack.log");
    }
    void TearDown() override { engine::SceneManager::UnloadAll(); }

    // The prefab at path, its assets loaded from the packed bundles.
    std::shared_ptr<engine::PrefabAsset> Load(const std::string& path) {
        // A bundle that fails to open ends the load with null, which the caller's ASSERT_TRUE on
        // the prefab reports. Each call appends to bundles without clearing it, so Load is meant
        // to be called once per test.
        for (const char* name : {"dice_art", "dice_table", "lobby_reel"}) {
            bundles.push_back(engine::AssetBundle::LoadFromFile(out / name));
            if (!bundles.back()) return nullptr;
        }
        resolve = corvina::testing::LiveAssetResolver(bundles);
        return std::dynamic_pointer_cast<engine::PrefabAsset>(resolve(path, engine::AssetType::Prefab));
    }
    // Held by the fixture, not by Load, so that the bundles stay open after Load returns and for
    // as long as the test uses their assets.
    std::vector<std::shared_ptr<engine::AssetBundle>> bundles;
    Corvina::AssetResolver resolve;
};

TEST_F(LobbyPrefabsTest, TheReelIsBuiltWithItsSpinRecordsAndLuaChangesThemInPlace) {
    auto prefab = Load("Assets/Lobby/reel.prefab");
    ASSERT_TRUE(prefab);
    auto env = lua::Env::Create();
    env->Globals().Set("prefab", static_cast<engine::Object*>(prefab.get()));
    // The lists are indexed from 0 here, so m_Animations[1] is the second column. The chunk first
    // checks the loaded values, then edits the second record in place: its delay goes from 2 to 1
    // and its stop time from 1 to 2. The last lines check the defaults of a record created from
    // Lua.
    env->DoChunk(R"(
        machine = Engine.Object.Instantiate(prefab)
        reel = machine.transform:Find("Reel"):GetComponent(ImageLobbyReel)
        assert(reel.m_Num == 2 and reel.m_NumCycs == 1 and reel.m_MainTex.width == 8 and reel.m_AnimTex.height == 4)
        assert(reel.m_SliceSize.x == 100 and reel.m_TotalTime == 8 and reel.m_InternalPixelBetweenSlice == 20)
        local second = reel.m_Animations[1]
        assert(#reel.m_Animations == 2 and second.m_IsUpward == false and second.m_Delay == 2)
        assert(second.ReelAnimations[0].Duration == 3 and second.ReelAnimations[0].PixelsPerSecond == 240)
        assert(reel.preserveAspect == false and reel.alphaHitTestMinimumThreshold == 0 and reel.material ~= nil)
        -- Records are the reel's own: a change from Lua shows at the next rebuild.
        second.m_Delay = 1
        second.ReelAnimations[0].StopTime = 2
        local extra = ImageLobbyReel.ReelAnimation.New()
        assert(extra.Duration == 2 and extra.StopTime == 0 and extra.PixelsPerSecond == 600)
    )", "reel prefab", lua::Table());
    auto* machine = env->Globals().Get<engine::GameObject*>("machine");
    ASSERT_NE(machine, nullptr);
    auto* reel = machine->transform()->Find("Reel")->gameObject()->GetComponent<engine::ui::Graphic>();
    // This has to come after the Lua edits and before the canvas update, so that the vertices are
    // generated again from the changed records.
    reel->SetAllDirty();
    engine::Canvas::ForceUpdateCanvases();
    const engine::Mesh& m = reel->canvasRenderer()->mesh();
    // Two columns of 4 vertices each, so vertex 0 belongs to the first column and vertex 4 to the
    // second. The indices used below rest on this count.
    ASSERT_EQ(m.vertexCount(), 8);
    // The two expected red values, 0x38 and 0xB8, differ only in the top bit, which is clear for
    // the upward column and set for the downward one.
    EXPECT_EQ(m.colors32[0].r, 0x38) << "the first column spins upward";
    EXPECT_EQ(m.colors32[4].r, 0xB8) << "the second downward";
    EXPECT_EQ(m.colors32[4].a, 127) << "its delay, changed from Lua to 1";
    // One texel out of 4 as a byte is 255 / 4 = 63.75, cut down to 63.
    EXPECT_EQ(m.colors32[0].b, 63) << "the animation texture is 4 texels high";
    EXPECT_EQ(reel->canvasRenderer()->alphaTexture()->height(), 4);
    env->Dispose();
}

TEST_F(LobbyPrefabsTest, TheDiceRollToTheirFacesAndComeToRest) {
    auto prefab = Load("Assets/Dice/table.prefab");
    ASSERT_TRUE(prefab);

    auto env = lua::Env::Create();
    env->Globals().Set("prefab", static_cast<engine::Object*>(prefab.get()));
    // Faces are numbered from 1 while m_SixFace is indexed from 0, so m_SixFace[2] describes face
    // 3. The wrap check uses 4 radians, which is past half a turn and comes back as 4 - 6.283,
    // about -2.283. ctl, d1 and d2 stay global because the later chunks use them again.
    env->DoChunk(R"(
        tableRoot = Engine.Object.Instantiate(prefab)
        local dices = tableRoot.transform:Find("Dices")
        ctl = dices:GetComponent(DicesCtrller)
        d1 = dices:Find("Die1"):GetComponent(ImageDice)
        d2 = dices:Find("Die2"):GetComponent(ImageDice)
        assert(d1.m_Mesh.vertexCount == 8 and d1.m_Mesh.subMeshCount == 2 and #d1.m_Mesh:GetTriangles(1) == 18)
        assert(d1.m_Mesh.bounds.size.x == 2 and d1.m_MeshScale.y == -1 and d1.m_ModifiedMatrix:Get(1, 1) == 2)
        assert(#d1.m_SixFace == 6 and d1.m_SixFace[2].z == 100 and d1.m_RollRange.y == 2 and d1.m_NRollRange.y == 1)
        assert(d1.m_InitPosition.name == "Home1" and d1.m_BackPosition0.name == "Back1" and d2.m_ShadowRect.name == "Shadow2")
        assert(d1.m_PathAnimationCurve:Evaluate(0.5) == 0.5 and d1.material ~= d2.material)
        assert(d1:GetCurrentIndex() == 6, "a die starts on face 6")
        assert(math.abs(ImageDice.wrap(4) - (4 - ImageDice.twoPI)) < 1e-5)
    )", "dice prefab", lua::Table());

    engine.Frames(1);  // the controller collects its dice
    engine::Canvas::ForceUpdateCanvases();
    auto* d1 = env->Globals().Get<Corvina::ImageDice*>("d1");
    ASSERT_NE(d1, nullptr);
    EXPECT_EQ(d1->canvasRenderer()->mesh().vertexCount(), 8);
    // The mesh is 2 units wide and the rect 80, so one unit becomes 40. The corner (-1, -1, -1)
    // turns into (-40, -40, -40), and the -1 in m_MeshScale then flips y to 40.
    EXPECT_EQ(d1->canvasRenderer()->mesh().vertices[0], engine::Vector3(-40, 40, -40)) << "fitted to 80 wide, mirrored in y";

    // The paths are planned first so that they can be inspected before the dice move. Each one
    // needs at least two points, and its running length must begin at 0. The two dice are sent to
    // different faces, so mixing them up would show in the final check.
    env->DoChunk(R"(
        ctl:ComputeMovementPath()
        for _, d in ipairs({d1, d2}) do
            local path = d.movementPath
            assert(#path >= 2 and path[0].cumulativeLength == 0, "every path starts at 0")
        end
        assert(d1:RollTo(3, 1, 0.5, 0.5) == 1 and d2:RollTo(5, 1, 0.5, 0.5) == 1)
    )", "dice roll", lua::Table());
    // 150 frames make 2.5 s at 60 frames a second. Running fewer could leave a die still moving
    // when its rest position is read.
    engine.Frames(150);  // 2.5 s: past the path, the settle and the slide back

    // Each die must end at its own back position, not at the home it started from. Face 3 stores
    // 100 for z, about 15.9 turns, yet the final z has to be a whole number of turns, so that 100
    // is not used as the resting angle. The closing Roll picks its own faces, so only the range
    // from 1 to 6 is checked.
    env->DoChunk(R"(
        assert(d1:GetCurrentIndex() == 3 and d2:GetCurrentIndex() == 5)
        local p1, p2 = d1.transform.localPosition, d2.transform.localPosition
        assert(math.abs(p1.x - 600) < 1e-3 and math.abs(p1.y - 60) < 1e-3, "die 1 rests at its back position")
        assert(math.abs(p2.x - 700) < 1e-3 and d2.m_ShadowRect.localPosition.x == p2.x, "its shadow with it")
        local r = d1.curRotation
        assert(r.z > 0 and math.abs(r.z / ImageDice.twoPI - math.floor(r.z / ImageDice.twoPI + 0.5)) < 1e-4,
               "the free axis settles on a whole turn")
        assert(d1.material:GetFloat("_Duration") == 0.25)
        ctl:Roll()
        assert(d1:GetCurrentIndex() >= 1 and d1:GetCurrentIndex() <= 6)
    )", "dice rest", lua::Table());
    // The globals holding the dice and the controller go away here, before TearDown unloads the
    // scene those objects live in.
    env->Dispose();
}

}  // namespace
