/*
 * Tests sprite geometry, the checks on descriptions and late binding to an atlas. The tests share
 * one trimmed sprite description, whose numbers are small enough to follow by hand, and change
 * single fields of it. The atlas test goes through the full order: create without a texture,
 * register the atlas, then create another sprite that binds at once.
 */
#include "platform/render/Sprite.h"

#include <gtest/gtest.h>

#include "platform/core/TestEngine.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/render/SpriteAtlasManager.h"

namespace engine {
namespace {

Sprite::Desc Trimmed(std::shared_ptr<Texture2D> tex) {
    // A 64 x 32 sprite trimmed to 48 x 16 at (8, 8), sitting at (16, 0) of a 128 x 64 texture.
    Sprite::Desc d;
    d.name = "coin";
    d.texture = std::move(tex);
    d.rect = Rect(0, 0, 64, 32);
    d.textureRect = Rect(16, 0, 48, 16);
    d.hasTextureRect = true;
    d.textureRectOffset = {8, 8};
    d.pivot = {0.5f, 0.5f};
    d.pixelsPerUnit = 32;
    d.border = {16, 8, 8, 8};
    d.packed = true;
    return d;
}

TEST(SpriteTest, UvsPaddingMeshAndBounds) {
    auto s = Sprite::Create(Trimmed(std::make_shared<Texture2D>(128, 64)));
    // The kept area spans x 16 to 64 of 128 and y 0 to 16 of 64.
    EXPECT_EQ(s->outerUV(), Vector4(0.125f, 0, 0.5f, 0.25f));
    EXPECT_EQ(s->padding(), Vector4(8, 8, 8, 8));
    // The border inside the kept texels: 16 − 8 left, 8 − 8 elsewhere.
    EXPECT_EQ(s->innerUV(), Vector4(0.1875f, 0, 0.5f, 0.25f));
    // Left plus right is 16 + 8 = 24, bottom plus top is 8 + 8 = 16; trimming plays no part here.
    EXPECT_EQ(s->minSize(), Vector2(24, 16));
    ASSERT_EQ(s->vertices().size(), 4u);
    // The default mesh is the kept area, in world units from the pivot (32, 16).
    EXPECT_EQ(s->vertices()[0], Vector2(-0.75f, -0.25f));
    EXPECT_EQ(s->vertices()[2], Vector2(0.75f, 0.25f));
    EXPECT_EQ(s->uv()[0], Vector2(0.125f, 0));
    EXPECT_EQ(s->uv()[2], Vector2(0.5f, 0.25f));
    EXPECT_EQ(s->triangles(), (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    // The quad is 48 x 16 texels, which at 32 pixels per unit is 1.5 x 0.5.
    EXPECT_EQ(s->bounds().size, Vector3(1.5f, 0.5f, 0));
    EXPECT_EQ(s->bounds().center, Vector3(0, 0, 0));
}

TEST(SpriteTest, RefusesDescriptionsThatDoNotHoldTogether) {
    auto tex = std::make_shared<Texture2D>(128, 64);
    // Starts from a fresh valid description each time, so the one change is what causes the throw.
    auto bad = [&](auto change) {
        Sprite::Desc d = Trimmed(tex);
        change(d);
        EXPECT_THROW(Sprite::Create(std::move(d)), std::invalid_argument);
    };
    // The shared description names no atlas, so a null texture leaves it with no source.
    bad([](Sprite::Desc& d) { d.texture = nullptr; });
    // The right edge would be 100 + 48 = 148, past the texture's width of 128.
    bad([](Sprite::Desc& d) { d.textureRect.x = 100; });
    // The kept area would end at 20 + 48 = 68, outside the 64 wide rect.
    bad([](Sprite::Desc& d) { d.textureRectOffset = {20, 8}; });
    bad([](Sprite::Desc& d) { d.pixelsPerUnit = 0; });
    // Index 2 does not exist in a mesh of two vertices.
    bad([](Sprite::Desc& d) { d.meshVertices = {{0, 0}, {1, 1}}, d.meshTriangles = {0, 1, 2}; });
    // Both indices are valid here, so only the length of the list is wrong.
    bad([](Sprite::Desc& d) { d.meshVertices = {{0, 0}, {1, 1}}, d.meshTriangles = {0, 1}; });
}

TEST(SpriteTest, AtlasSpritesWaitForTheirAtlasThenBind) {
    TestEngine engine;
    // The atlas and waiting lists are shared by the whole process, so leftovers would upset the
    // counts below.
    SpriteAtlasManager::ResetForTests();
    Sprite::Desc d = Trimmed(nullptr);
    d.atlasTag = "lobby";
    auto waiting = Sprite::Create(d);
    // Same tag but a name the atlas will not list, so this sprite has to stay waiting.
    d.name = "other";
    auto notListed = Sprite::Create(d);
    EXPECT_EQ(waiting->texture(), nullptr);
    EXPECT_EQ(waiting->outerUV(), Vector4());
    EXPECT_EQ(waiting->uv()[2], Vector2()) << "no coordinates before the texture exists";
    EXPECT_EQ(SpriteAtlasManager::waitingCount(), 2);

    std::vector<std::string> heard;
    const int id = SpriteAtlasManager::AddAtlasRegistered([&](SpriteAtlas* a) {
        // Records the binding state at the moment of the call, which is how the test sees the
        // order inside Register.
        heard.push_back(a->tag() + (waiting->texture() ? ":bound" : ":unbound"));
    });
    auto tex = std::make_shared<Texture2D>(128, 64);
    auto atlas = std::make_shared<SpriteAtlas>("lobby", tex, std::vector<std::string>{"coin"});
    EXPECT_TRUE(atlas->CanBindTo(waiting.get()));
    EXPECT_FALSE(atlas->CanBindTo(notListed.get()));
    SpriteAtlasManager::Register(atlas);
    EXPECT_EQ(heard, (std::vector<std::string>{"lobby:bound"})) << "sprites are bound before listeners hear";
    EXPECT_EQ(waiting->texture(), tex.get());
    // Vertex 2 is texel (56, 24), so x is (16 + 56 - 8) / 128 = 0.5 and y is (24 - 8) / 64 = 0.25.
    EXPECT_EQ(waiting->uv()[2], Vector2(0.5f, 0.25f));
    EXPECT_EQ(notListed->texture(), nullptr);
    EXPECT_EQ(SpriteAtlasManager::waitingCount(), 1);

    // A sprite made after its atlas registered binds at once.
    d.name = "coin";
    EXPECT_EQ(Sprite::Create(d)->texture(), tex.get());
    // The listener captures locals by reference and ResetForTests keeps listeners, so it has to be
    // removed before this test returns.
    SpriteAtlasManager::RemoveAtlasRegistered(id);
    SpriteAtlasManager::ResetForTests();
}

}  // namespace
}  // namespace engine
