/*
 * Runs asset descriptions written as JSON through both factory steps, stored asset first and live
 * object second, and checks what comes out. A fixture resolver answers two texture paths with
 * fixed textures, so bindings can be compared by pointer. Sprites and atlases meet in the
 * process-wide SpriteAtlasManager, which is why each test starts and ends with a reset. The cases
 * cover late binding of atlas sprites, mesh assembly, and descriptions that must give null.
 */
#include "host/content/AssetObjectFactory.h"

#include <gtest/gtest.h>

#include "platform/core/TestEngine.h"
#include "platform/lua/ClassInfo.h"
#include "platform/render/Mesh.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/render/SpriteAtlasManager.h"
#include "platform/render/Texture2D.h"

namespace Corvina {
namespace {

// The engine is the first member, so it is constructed before the textures and destroyed after
// them.
struct AssetObjectFactoryTest : ::testing::Test {
    engine::TestEngine engine;
    std::shared_ptr<engine::Texture2D> atlasTex = std::make_shared<engine::Texture2D>(128, 64);
    std::shared_ptr<engine::Texture2D> alphaTex = std::make_shared<engine::Texture2D>(128, 64);
    // The requested type is ignored and unknown paths give null, which stands for an asset that
    // does not load. The lambda captures this, so it is valid only as long as the fixture.
    AssetResolver resolve = [this](const std::string& p, engine::AssetType) -> std::shared_ptr<engine::Object> {
        if (p == "Assets/Atlas/lobby.png") return atlasTex;
        if (p == "Assets/Atlas/lobby_alpha.png") return alphaTex;
        return nullptr;
    };
    AssetObjectFactoryTest() { engine::SpriteAtlasManager::ResetForTests(); }
    // The body runs before the members are destroyed, so the manager is reset while the engine and
    // both textures still exist.
    ~AssetObjectFactoryTest() override { engine::SpriteAtlasManager::ResetForTests(); }

    // Null can come from either step or from a live object that is no T, so a null result alone
    // doesn't tell which one refused.
    template <class T>
    std::shared_ptr<T> Build(const std::string& path, engine::AssetType type, const std::string& json) {
        auto stored = MakeStoredAsset(path, type, json);
        return std::dynamic_pointer_cast<T>(MakeLiveAsset(stored, resolve));
    }
};

TEST_F(AssetObjectFactoryTest, AtlasSpritesBindWhenTheirAtlasLoads) {
    auto sprite = Build<engine::Sprite>("Assets/UI/coin.sprite", engine::AssetType::Sprite, R"({
        "atlas": "lobby", "rect": [0, 0, 64, 32], "textureRect": [16, 0, 48, 16], "textureRectOffset": [8, 8],
        "pivot": [0.5, 0.5], "pixelsPerUnit": 32, "border": [16, 8, 8, 8],
        "mesh": {"vertices": [[8, 8], [8, 24], [56, 24]], "triangles": [0, 1, 2]}})");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture(), nullptr);
    EXPECT_TRUE(sprite->packed()) << "atlas sprites are packed unless told otherwise";
    EXPECT_EQ(sprite->triangles(), (std::vector<uint16_t>{0, 1, 2}));
    // The pivot lies at pixel (32, 16) of the 64x32 rect, so vertex [56, 24] becomes ((56 - 32) /
    // 32, (24 - 16) / 32) = (0.75, 0.25).
    EXPECT_EQ(sprite->vertices()[2], engine::Vector2(0.75f, 0.25f));

    auto atlas = Build<engine::SpriteAtlas>("Assets/Atlas/lobby.spriteatlas", engine::AssetType::SpriteAtlas, R"({
        "texture": "Assets/Atlas/lobby.png", "alphaTexture": "Assets/Atlas/lobby_alpha.png", "sprites": ["coin"]})");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->tag(), "lobby") << "the tag defaults to the asset's name";
    // The sprite built earlier is the one that changes: loading its atlas fills in the texture
    // without the sprite being loaded again.
    EXPECT_EQ(sprite->texture(), atlasTex.get());
    EXPECT_EQ(sprite->associatedAlphaSplitTexture(), alphaTex.get());
    // Taking off the offset and adding the textureRect origin puts vertex [56, 24] at texture
    // pixel (56 - 8 + 16, 24 - 8 + 0) = (64, 16), which on the 128x64 texture is (0.5, 0.25).
    EXPECT_EQ(sprite->uv()[2], engine::Vector2(0.5f, 0.25f));
}

TEST_F(AssetObjectFactoryTest, MeshesKeepTheirSubMeshesAndFitTheirBounds) {
    auto mesh = Build<engine::Mesh>("Assets/Dice/die.mesh", engine::AssetType::Mesh, R"({
        "vertices": [[-1, 0, 0], [1, 0, 0], [1, 2, 0], [-1, 2, 0.5]],
        "uv": [[0, 0], [1, 0], [1, 1], [0, 1]],
        "subMeshes": [[0, 1, 2], [2, 3, 0]]})");
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->name, "die");
    EXPECT_EQ(mesh->subMeshCount(), 2);
    // The sub-meshes lie one after the other in a single index list. An index past the last
    // sub-mesh, 2 here, gives an empty list rather than an error.
    EXPECT_EQ(mesh->triangles, (std::vector<int>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(mesh->GetTriangles(1), (std::vector<int>{2, 3, 0}));
    EXPECT_TRUE(mesh->GetTriangles(2).empty());
    // The vertices span x -1 to 1, y 0 to 2 and z 0 to 0.5, which gives size (2, 2, 0.5) and
    // center (0, 1, 0.25).
    EXPECT_EQ(mesh->bounds.size, engine::Vector3(2, 2, 0.5f));
    EXPECT_EQ(mesh->bounds.center, engine::Vector3(0, 1, 0.25f));
    EXPECT_EQ(mesh->uvs[0][2], engine::Vector4(1, 1, 0, 0));
    EXPECT_TRUE(mesh->normals.empty());
    EXPECT_EQ(AssetTypeForClass(&lua::ClassOf<engine::Mesh>()), engine::AssetType::Mesh);

    // With one vertex only index 0 is valid, so triangle indices 1 and 2 refuse the whole mesh.
    EXPECT_EQ(Build<engine::Mesh>("Assets/Dice/bad.mesh", engine::AssetType::Mesh,
                                  R"({"vertices": [[0, 0, 0]], "triangles": [0, 1, 2]})"),
              nullptr);
}

TEST_F(AssetObjectFactoryTest, MalformedSpriteAndAtlasDescriptionsBuildNothing) {
    const char* bad[] = {
        R"({"atlas": "lobby"})",                                                     // no rect without a texture
        R"({"texture": "Assets/Atlas/lobby.png", "textureRectOffset": [1, 1]})",    // offset without a rect
        R"({"texture": "Assets/Atlas/lobby.png", "packed": 1})",
        R"({"texture": "Assets/Atlas/lobby.png", "mesh": {"vertices": [[0, 0]], "triangles": [0, 0, 1]}})",
        R"({"texture": "Assets/Atlas/lobby.png", "mesh": {"vertices": [[0, 0]], "triangles": [-1, 0, 0]}})",
    };
    // The last two entries have a single vertex, so index 1 lies just past the end and -1 just
    // before the start.
    for (const char* json : bad)
        EXPECT_EQ(Build<engine::Sprite>("Assets/UI/x.sprite", engine::AssetType::Sprite, json), nullptr) << json;
    EXPECT_EQ(Build<engine::SpriteAtlas>("Assets/Atlas/a.spriteatlas", engine::AssetType::SpriteAtlas, R"({"tag": "a"})"),
              nullptr);
    // A string where the list of sprite names belongs is refused, not taken as a list of one.
    EXPECT_EQ(Build<engine::SpriteAtlas>("Assets/Atlas/a.spriteatlas", engine::AssetType::SpriteAtlas,
                                         R"({"texture": "Assets/Atlas/lobby.png", "sprites": "coin"})"),
              nullptr);
}

}  // namespace
}  // namespace Corvina
