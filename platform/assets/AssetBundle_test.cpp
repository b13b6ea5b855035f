/*
 * Loads assets from bundles written to a scratch folder and checks the objects, the failures and
 * what unloading does to them. The fixture builds each bundle in the form given by the test
 * parameter, so the same tests cover download and runtime form. Asynchronous loads and destruction
 * take effect only as frames run, so those tests step the engine before they look. Files that are
 * no bundles at all are tested apart, without the parameter.
 */
#include "platform/assets/AssetBundle.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include "platform/assets/AssetBundleManifest.h"
#include "platform/assets/BundleTestSupport.h"
#include "platform/assets/DescribedAsset.h"
#include "platform/assets/TextAsset.h"
#include "platform/assets/TextureAsset.h"
#include "platform/core/TestEngine.h"

namespace engine {
namespace {

using bundle::AssetInput;
using bundle::Form;
using testing::BundleScratch;

// Encodes a w by h RGBA image with predictable bytes, so that a test can work out what a decoded
// pixel must be.
std::string Png(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    // Byte 5, the green of the second pixel, is 5 * 7 + 3 = 38. A 3 by 2 image ends at index 23
    // with 164, so the cast does not wrap there.
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7 + 3);
    std::string out;
    // STBI_WRITE_NO_STDIO leaves out the file writers, so the PNG is collected through a callback
    // that appends to out.
    stbi_write_png_to_func([](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
                           &out, w, h, 4, px.data(), w * 4);
    return out;
}

// The sprite's rect matches the 3 by 2 image it names. The last texture has the PNG signature but
// no image behind it, so it fails only when it is decoded.
std::vector<AssetInput> SampleAssets() {
    return {
        {"Assets/Data/config.txt", AssetType::Text, "hello bundle"},
        {"Assets/UI/bg.png", AssetType::Texture, Png(3, 2)},
        {"Assets/UI/bg.sprite", AssetType::Sprite, R"({"texture":"Assets/UI/bg.png","rect":[0,0,3,2]})"},
        {"Assets/Big/blob.bytes", AssetType::Text, testing::SampleText(50000, 1)},  // spans chunks
        {"Assets/Shaders/glow.shader", AssetType::Shader, R"({"name":"Custom/UI/Glow"})"},
        {"Assets/Bad/broken.png", AssetType::Texture, "\x89PNG\r\n\x1a\nnot really"},
    };
}

class AssetBundleTest : public ::testing::TestWithParam<Form> {
protected:
    TestEngine engine;
    BundleScratch dir{"asset-bundle"};
    // Each call writes to the same path, so a second bundle in one test would replace the first.
    std::string Write(const std::vector<AssetInput>& assets) {
        std::string path = dir / "bundle";
        testing::WriteBytes(path, testing::MakeBundle(assets, GetParam()));
        return path;
    }
};

TEST_P(AssetBundleTest, LoadsEveryKindByPathAndType) {
    auto b = AssetBundle::LoadFromFile(Write(SampleAssets()));
    ASSERT_TRUE(b);
    // The broken texture counts too: listing names does not decode anything.
    EXPECT_EQ(b->GetAllAssetNames().size(), 6u);
    auto text = b->LoadAsset<TextAsset>("assets/data/CONFIG.txt");  // case ignored
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "hello bundle");
    // The name comes from the stored path, without folder and extension, and not from the
    // differently cased request.
    EXPECT_EQ(text->name, "config");
    auto blob = b->LoadAsset<TextAsset>("Assets/Big/blob.bytes");
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->text(), testing::SampleText(50000, 1));

    auto tex = b->LoadAsset<TextureAsset>("Assets/UI/bg.png");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 3);
    EXPECT_EQ(tex->height(), 2);
    // 3 * 2 pixels of 4 bytes each make 24.
    ASSERT_EQ(tex->rgba().size(), 24u);
    EXPECT_EQ(tex->rgba()[5], static_cast<uint8_t>(5 * 7 + 3));

    // Sprites have no class of their own here; they load as a DescribedAsset that carries its type
    // and JSON text.
    auto sprite = std::dynamic_pointer_cast<DescribedAsset>(b->LoadAsset("Assets/UI/bg.sprite", AssetType::Sprite));
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->assetType(), AssetType::Sprite);
    EXPECT_NE(sprite->json().find("rect"), std::string_view::npos);

    // The path exists, but a type that does not match gives null instead of the sprite.
    EXPECT_FALSE(b->LoadAsset("Assets/UI/bg.sprite", AssetType::Texture)) << "wrong type";
    EXPECT_FALSE(b->LoadAsset("Assets/None.txt")) << "missing path";
    EXPECT_FALSE(b->LoadAsset("Assets/Bad/broken.png")) << "undecodable PNG";
    // tex still holds the first object, so a second decode would show up as a different pointer.
    EXPECT_EQ(b->LoadAsset("Assets/UI/bg.png"), tex) << "second load gives the same object";
}

TEST_P(AssetBundleTest, AsyncLoadCompletesInALaterFrame) {
    auto b = AssetBundle::LoadFromFile(Write(SampleAssets()));
    ASSERT_TRUE(b);
    auto req = b->LoadAssetAsync("Assets/UI/bg.png", AssetType::Texture);
    // No frame has run since the request, so it cannot be complete, however fast the decoding was.
    EXPECT_FALSE(req->isDone());
    ASSERT_TRUE(testing::FramesUntil([&] { return req->isDone(); }));
    auto tex = std::dynamic_pointer_cast<TextureAsset>(req->asset());
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 3);
    // Synchronous and asynchronous loads have to share one object for a path.
    EXPECT_EQ(b->LoadAsset("Assets/UI/bg.png"), req->asset());

    auto missing = b->LoadAssetAsync("Assets/Nope.txt");
    auto wrongType = b->LoadAssetAsync("Assets/Data/config.txt", AssetType::Prefab);
    // Failed requests must complete as well, or code waiting for them would never go on; the
    // failure shows only as a null asset.
    ASSERT_TRUE(testing::FramesUntil([&] { return missing->isDone() && wrongType->isDone(); }));
    EXPECT_FALSE(missing->asset());
    EXPECT_FALSE(wrongType->asset());
}

TEST_P(AssetBundleTest, UnloadKeepsOrDestroysLoadedObjects) {
    std::string path = Write(SampleAssets());
    auto a = AssetBundle::LoadFromFile(path);
    auto kept = a->LoadAsset<TextAsset>("Assets/Data/config.txt");
    // The handle tells whether the engine still regards the object as alive, which the shared
    // pointer next to it cannot show.
    Handle<TextAsset> keptHandle(kept.get());
    a->Unload(false);
    EXPECT_TRUE(a->isUnloaded());
    EXPECT_FALSE(a->LoadAsset("Assets/Data/config.txt"));
    // Destruction happens at the end of a frame, so checking the handle before one has passed
    // would prove nothing.
    engine.Frames(1);
    EXPECT_TRUE(keptHandle);

    // The same file can be loaded again once the first bundle is unloaded.
    auto b = AssetBundle::LoadFromFile(path);
    auto gone = b->LoadAsset<TextAsset>("Assets/Data/config.txt");
    Handle<TextAsset> goneHandle(gone.get());
    // Started before the unload and left unfinished on purpose; it must still complete, but
    // without an asset.
    auto req = b->LoadAssetAsync("Assets/UI/bg.png");
    b->Unload(true);
    engine.Frames(1);
    // gone still owns the memory, so the empty handle shows destruction by the engine and not the
    // release of the last pointer.
    EXPECT_FALSE(goneHandle) << "destroyed at the end of the frame";
    ASSERT_TRUE(testing::FramesUntil([&] { return req->isDone(); }));
    EXPECT_FALSE(req->asset()) << "a load still running when the bundle was unloaded gives nothing";
}

TEST_P(AssetBundleTest, ManifestListsBundlesAndDependencies) {
    // "fonts" leaves out its dependencies member while "common" gives an empty list; both are
    // valid. The dependencies of "lobby" are not in alphabetical order, which shows that the
    // listed order is kept.
    auto b = AssetBundle::LoadFromFile(Write({{"AssetBundleManifest", AssetType::Manifest,
                                               R"({"bundles":[{"name":"lobby","dependencies":["fonts","common"]},)"
                                               R"({"name":"common","dependencies":[]},{"name":"fonts"}]})"}}));
    ASSERT_TRUE(b);
    auto m = b->LoadAsset<AssetBundleManifest>("AssetBundleManifest");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetAllAssetBundles(), (std::vector<std::string>{"lobby", "common", "fonts"}));
    EXPECT_EQ(m->GetAllDependencies("lobby"), (std::vector<std::string>{"fonts", "common"}));
    EXPECT_TRUE(m->GetAllDependencies("fonts").empty());
    EXPECT_TRUE(m->GetAllDependencies("unknown").empty());
}

// Runs each TEST_P once per form; the lambda puts the form's name into the test name, so a failure
// shows which one broke.
INSTANTIATE_TEST_SUITE_P(BothForms, AssetBundleTest, ::testing::Values(Form::Download, Form::Runtime),
                         [](const auto& info) { return info.param == Form::Download ? "Download" : "Runtime"; });

TEST(AssetBundleFile, MissingOrForeignFilesGiveNull) {
    TestEngine engine;
    BundleScratch dir("asset-bundle-bad");
    EXPECT_FALSE(AssetBundle::LoadFromFile(dir / "missing"));
    // Long enough to fill a header, so the refusal has to come from the content and not from the
    // length.
    testing::WriteBytes(dir / "text", "just some text that is long enough for a header");
    EXPECT_FALSE(AssetBundle::LoadFromFile(dir / "text"));
    EXPECT_FALSE(AssetBundle::LoadFromFile(dir.path().string())) << "a folder";
}

}  // namespace
}  // namespace engine
