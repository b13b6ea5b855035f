/*
 * Checks the texture pool, its downloader and the compression behind them, mostly by showing
 * pictures from a test server in WebImage components. WebTextureBed lays out a project folder with
 * the shader files and resets the static state that would otherwise carry over between tests. A
 * test then serves files, starts a download and runs frames until a texture or a callback shows
 * up. Expected pixels come from the CPU encoders run on the same file, and two tests drive the
 * classes from Lua scripts.
 */
#include "host/content/WebTexture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/content/AssetsManager.h"
#include "host/content/RegisterLua.h"
#include "host/content/RuntimeTextureCompression.h"
#include "host/content/TextureCompressionPrograms.h"
#include "host/content/WebImage.h"
#include "host/content/WebImageTestSupport_test.h"
#include "host/content/WebTextureDownloader.h"
#include "host/util/AppSetting.h"
#include "platform/canvas/RawImage.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/RegisterLua.h"
#include "platform/core/Application.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"
#include "platform/render/BlockTexels.h"
#include "platform/render/GraphicsCaps.h"
#include "platform/render/RegisterLua.h"
#include "platform/render/TestPicture.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace Corvina::WebDownloadImage {
namespace {

namespace fs = std::filesystem;
using engine::Color32;

// The test picture as file bytes: PNG (with alpha) or JPEG (without), top row first.
std::string PictureFile(int w, int h, bool png) {
    auto px = engine::MakeTestPicture(w, h, png);
    std::string out;
    // The writer may deliver the file in several pieces, so the sink appends each one to the
    // string.
    auto sink = [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); };
    if (png) {
        // The last argument is the length of a row in bytes: 100 pixels of 4 bytes make 400.
        stbi_write_png_to_func(sink, &out, w, h, 4, px.data(), w * 4);
    } else {
        std::vector<uint8_t> rgb;
        // The JPEG gets three components, so the alpha byte of each pixel is left out: 4 by 4
        // pixels shrink from 64 bytes to 48.
        for (auto c : px) rgb.insert(rgb.end(), {c.r, c.g, c.b});
        stbi_write_jpg_to_func(sink, &out, w, h, 3, rgb.data(), 95);
    }
    return out;
}


// The compute shader and blit shader of the art, in a project folder of the
// development mode, and the web image content server.
class WebTextureBed : public testing::WebImageBed {
public:
    // With withShaders false the folders exist but stay empty, which is how the fallback test
    // makes the shaders missing.
    explicit WebTextureBed(const std::string& name, bool withShaders = true) : WebImageBed(name) {
        const fs::path root = dataPath().parent_path() / "project";
        engine::Application::Configure(dataPath().string(), (root / "package").string(), (root / "Assets").string(), "editor");
        const fs::path cs = root / RuntimeTextureCompression::kComputeShaderPath;
        const fs::path blit = root / RuntimeTextureCompression::kBlitShaderPath;
        fs::create_directories(cs.parent_path());
        fs::create_directories(blit.parent_path());
        if (withShaders) {
            // Builds eight kernel entries, CSMainETC2_8 down to CSMainASTC_1, each with a thread
            // group of n by n, such as [8, 8, 1] for the first. The names have to match those
            // ChooseKernel returns, or FindKernel would have nothing to find.
            std::string kernels;
            for (const char* f : {"ETC2", "ASTC"})
                for (int n : {8, 4, 2, 1})
                    kernels += std::string(kernels.empty() ? "" : ", ") + "{\"name\": \"CSMain" + f + "_" + std::to_string(n) +
                               "\", \"numthreads\": [" + std::to_string(n) + ", " + std::to_string(n) + ", 1]}";
            engine::testing::WriteBytes(cs.string(), "{\"name\": \"Compress\", \"kernels\": [" + kernels + "]}");
            engine::testing::WriteBytes(blit.string(), std::string("{\"name\": \"") + kCompressShaderName + "\"}");
        }
        AppSetting::SetSimulatePhoneMode(false);
        AssetsManager::Init();
        // This state is static and outlives a bed, so it is reset at both ends. A test that turned
        // compute shaders off would otherwise change the path the next one takes.
        engine::GraphicsCaps::Reset();
        RuntimeTextureCompression::ResetForTests();
        WebTextureDownloader::ResetForTests();
    }
    ~WebTextureBed() {
        AssetsManager::Me.reset();
        AppSetting::SetSimulatePhoneMode(true);
        engine::GraphicsCaps::Reset();
        RuntimeTextureCompression::ResetForTests();
        WebTextureDownloader::ResetForTests();
    }
    // A raw image with a WebImage on an active object.
    WebImage* Image(const std::string& name = "picture") {
        auto* go = engine::CreateUIObject(name);
        // The raw image comes first, so it is already on the object when the WebImage is added.
        go->AddComponent<engine::ui::RawImage>();
        return go->AddComponent<WebImage>();
    }
    size_t ErrorLines(const std::string& part) const { return CountLines(part); }
};

// The slot textures are expected not to be readable, so the blocks are taken from the device data
// rather than through the pixel calls.
std::vector<uint8_t> SlotBlocks(const engine::Texture2D& tex) { return {tex.deviceData().begin(), tex.deviceData().end()}; }

// The blocks the CPU encoders make of the decoded file, in texture row order.
std::vector<uint8_t> ExpectedBlocks(const std::string& file, engine::TextureFormat format) {
    // Decodes with the same LoadImage as the downloader, so what JPEG loses is lost on both sides.
    // The second argument is left out here, because GetPixels32 needs the pixels afterwards.
    engine::Texture2D t(1, 1, engine::TextureFormat::RGBA32, false);
    EXPECT_TRUE(t.LoadImage(std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size())));
    return engine::EncodeBlockPixels(format, t.GetPixels32(), t.width(), t.height(), false);
}

TEST(RuntimeTextureCompression, KernelAndGroupCountsCoverEveryBlock) {
    WebTextureBed bed("wt-kernels");
    auto cs = AssetsManager::Me->LoadAsset<engine::ComputeShader>(RuntimeTextureCompression::kComputeShaderPath);
    ASSERT_TRUE(cs);
    // A block is 4 by 4 pixels and a thread handles one block. In these rows the kernel is the
    // largest n that does not exceed the number of block columns: 28 by 4 has 7 columns and gets
    // 4, while 8 by 64 has 2 columns and gets 2 despite its 16 rows. The group counts are rounded
    // up, so 100 by 60 with n = 8 needs 100 / 32, thus 4, by 60 / 32, thus 2.
    struct Case {
        int w, h;
        bool alpha;
        const char* kernel;
        int gx, gy;
    } cases[] = {
        {256, 256, true, "CSMainETC2_8", 8, 8},   {256, 256, false, "CSMainASTC_8", 8, 8},
        {100, 60, true, "CSMainETC2_8", 4, 2},    {32, 128, false, "CSMainASTC_8", 1, 4},
        {16, 16, true, "CSMainETC2_4", 1, 1},     {28, 4, false, "CSMainASTC_4", 2, 1},
        {8, 64, true, "CSMainETC2_2", 1, 8},      {12, 12, false, "CSMainASTC_2", 2, 2},
        {4, 4, true, "CSMainETC2_1", 1, 1},       {4, 20, false, "CSMainASTC_1", 1, 5},
    };
    for (const auto& c : cases) {
        auto k = RuntimeTextureCompression::ChooseKernel(c.w, c.h, c.alpha, cs.get());
        EXPECT_EQ(k.kernel, c.kernel) << c.w << "x" << c.h;
        EXPECT_EQ(k.groupsX, c.gx) << c.w << "x" << c.h;
        EXPECT_EQ(k.groupsY, c.gy) << c.w << "x" << c.h;
        // Read from the loaded kernel and not from its name, so the coverage is checked against
        // the real group size. For 100 by 60, 4 * 8 * 4 = 128 covers the width and 2 * 8 * 4 = 64
        // the height.
        const auto& size = cs->kernel(cs->FindKernel(k.kernel)).threadGroupSize;
        EXPECT_GE(k.groupsX * static_cast<int>(size[0]) * 4, c.w) << "every block column gets a thread";
        EXPECT_GE(k.groupsY * static_cast<int>(size[1]) * 4, c.h) << "every block row gets a thread";
    }
}

TEST(WebImage, PicturesAreEncodedIntoTheirSlotOnTheDeviceWholeAndInTheirFormat) {
    WebTextureBed bed("wt-encode");
    // PNG rows expect ETC2 and JPEG rows ASTC, by compute shader as well as by blit. The row with
    // odd sides is cut to whole blocks: 102 / 4 gives 25 columns and 62 / 4 gives 15 rows, hence
    // 100 by 60.
    struct Case {
        const char* what;
        int w, h;
        bool png;
        bool compute;
        engine::TextureFormat format;
        int texW, texH;
    } cases[] = {
        {"PNG, compute", 256, 256, true, true, engine::TextureFormat::ETC2_RGBA8, 256, 256},
        {"JPEG, compute", 256, 256, false, true, engine::TextureFormat::ASTC_4x4, 256, 256},
        {"PNG, not square", 100, 60, true, true, engine::TextureFormat::ETC2_RGBA8, 100, 60},
        {"JPEG, odd sides", 102, 62, false, true, engine::TextureFormat::ASTC_4x4, 100, 60},
        {"PNG, blit", 64, 40, true, false, engine::TextureFormat::ETC2_RGBA8, 64, 40},
        {"JPEG, blit", 44, 64, false, false, engine::TextureFormat::ASTC_4x4, 44, 64},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Set for each row, since the rows share one bed and the setting would otherwise carry
        // over from the row before.
        engine::GraphicsCaps::SetSupportsComputeShaders(c.compute);
        // The counter gives each row its own URL, so no row is answered from the cache file of
        // another.
        std::string url = bed.Serve("p" + std::to_string(n++) + (c.png ? ".png" : ".jpg"), PictureFile(c.w, c.h, c.png));
        auto* image = bed.Image();
        image->ShowWebImage(url);
        ASSERT_TRUE(bed.RunUntil([&] { return image->tex2D != nullptr; })) << c.what;
        auto& tex = *image->tex2D;
        EXPECT_EQ(tex.format(), c.format) << c.what;
        EXPECT_EQ(tex.width(), c.texW) << c.what;
        EXPECT_EQ(tex.height(), c.texH) << c.what;
        EXPECT_EQ(tex.name, "webImage") << c.what;
        EXPECT_FALSE(tex.isReadable()) << c.what;
        EXPECT_EQ(tex.anisoLevel, 6) << c.what;
        // Each row makes a new image, whose own pool is expected to hold the picture in its first
        // slot.
        auto slot = image->m_webTexture->At(0);
        ASSERT_TRUE(slot && slot->rt) << c.what;
        // One pixel of the render texture stands for one block, so a texture 256 wide needs 64.
        EXPECT_EQ(slot->rt->width(), c.texW / 4) << c.what;
        EXPECT_EQ(slot->rt->height(), c.texH / 4) << c.what;
        EXPECT_EQ(slot->rt->name, "webImageRT") << c.what;
        EXPECT_EQ(slot->referenceCount, 1) << c.what;
        EXPECT_EQ(image->rawImage.get()->texture().get(), &tex) << c.what;
        // Every block holds what the encoder makes of the picture's own pixels there.
        if (c.w == c.texW && c.h == c.texH) {
            // The cut picture is left out because ExpectedBlocks encodes the whole file, which has
            // other sides than the texture.
            EXPECT_EQ(SlotBlocks(tex), ExpectedBlocks(PictureFile(c.w, c.h, c.png), c.format)) << c.what;
        }
    }
    // The fallback for a missing compute shader logs this text, so a count of 0 shows that no row
    // took it.
    EXPECT_EQ(bed.CountLines("compute shader"), 0u);
}

TEST(WebImage, APoolWithASizeEncodesEveryPictureAtThatSizeAndASlotChangesFormatWithItsPicture) {
    WebTextureBed bed("wt-size");
    auto* image = bed.Image();
    // The pool's size has to win over the picture's in both directions: 256 by 256 is scaled down
    // and 64 by 32 up, each to 128 by 128.
    image->SetWebTexture(WebTexture::Create(128, 128));
    std::string png = bed.Serve("a.png", PictureFile(256, 256, true));
    std::string jpg = bed.Serve("b.jpg", PictureFile(64, 32, false));
    image->ShowWebImage(png);
    ASSERT_TRUE(bed.RunUntil([&] { return image->tex2D != nullptr; }));
    // Kept because the release needs the texture after the image has let go of it.
    auto first = image->tex2D;
    EXPECT_EQ(first->width(), 128);
    EXPECT_EQ(first->format(), engine::TextureFormat::ETC2_RGBA8);
    image->ReleaseWebImage(first);
    // Cleared so that the next wait ends with the second picture and not at once with the first.
    image->tex2D = nullptr;
    image->ShowWebImage(jpg);
    ASSERT_TRUE(bed.RunUntil([&] { return image->tex2D != nullptr; }));
    // A count of 1 shows that the JPEG went into the slot the PNG had, although its texture had to
    // be made again for the other format.
    EXPECT_EQ(image->m_webTexture->m_tex2Ds().size(), 1u) << "the released slot is reused";
    EXPECT_EQ(image->tex2D->format(), engine::TextureFormat::ASTC_4x4) << "remade for the other format";
    EXPECT_EQ(image->tex2D->width(), 128);
    EXPECT_EQ(image->tex2D->height(), 128);
}

TEST(WebImage, WithoutWhatCompressionNeedsThePictureComesBackAsItIs) {
    // Each row takes away one thing compression needs. In the two rows without shader files the
    // compute flag decides which shader is missed first: the blit shader when it is false, the
    // compute shader when it is true. The error text and the texture's name tell the paths apart.
    struct Case {
        const char* what;
        bool shaders;
        bool compute;
        bool copy;
        int w, h;
        const char* error;
        const char* name;
    } cases[] = {
        {"no blit shader", false, false, true, 64, 64, "压缩时材质为空", "webimage_4"},
        {"no compute shader", false, true, true, 64, 64, "CS压缩时compute shader为空", "webimage_4"},
        {"no texture copy", true, true, false, 30, 30, "设备不支持copyTexture", "webimage"},
        {"under 4 pixels", true, true, true, 2, 3, nullptr, "webimage"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A new bed for each row, because its constructor decides whether the shader files are
        // written.
        WebTextureBed bed("wt-fallback-" + std::to_string(n), c.shaders);
        // The capabilities are set after the bed is built, since its constructor resets them.
        engine::GraphicsCaps::SetSupportsComputeShaders(c.compute);
        if (!c.copy) engine::GraphicsCaps::SetCopyTextureSupport(engine::CopyTextureSupport::Basic);
        std::string url = bed.Serve("f" + std::to_string(n++) + ".png", PictureFile(c.w, c.h, true));
        auto* image = bed.Image();
        image->ShowWebImage(url);
        // Waits for the texture on show and not for the slot's, which stays null in the last two
        // rows.
        ASSERT_TRUE(bed.RunUntil([&] { return image->rawImage.get()->texture() != nullptr; })) << c.what;
        auto* tex = dynamic_cast<engine::Texture2D*>(image->rawImage.get()->texture().get());
        ASSERT_TRUE(tex) << c.what;
        EXPECT_EQ(tex->name, c.name) << c.what;
        EXPECT_EQ(tex->format(), engine::TextureFormat::RGBA32) << c.what << ": a picture that is not readable stays as it is";
        EXPECT_EQ(tex->width(), c.w) << c.what;
        if (c.error) {
            EXPECT_EQ(bed.CountLines(c.error), 1u) << c.what;
        }
        // Cut to whole blocks, 2 by 3 pixels would leave 0 by 0, so no slot texture may be made
        // for it.
        if (!c.copy || c.w < 4) {
            EXPECT_FALSE(image->m_webTexture->At(0)->tex2D) << c.what << ": no slot texture, certainly none of size 0";
        }
    }
}

// The value of a Lua expression, as a boolean.
bool Eval(lua::Env& env, const std::string& expr) {
    // The "and true or false" turns nil and other Lua values into a plain boolean, which Get<bool>
    // can then read from the global.
    env.DoChunk("evaluated = (" + expr + ") and true or false", "eval", lua::Table());
    return env.Globals().Get<bool>("evaluated");
}

void RegisterForLua() {
    // Both Lua tests call this before they create their environment.
    auto& r = lua::Registry::Get();
    lua::RegisterEngineLua(r);
    engine::RegisterRenderLua(r);
    engine::RegisterCanvasLua(r);
    RegisterHostContentLua(r);
}

TEST(WebImage, LuaSharesAPoolCountsReferencesAndReusesAReleasedSlot) {
    WebTextureBed bed("wt-lua");
    RegisterForLua();
    // Both pictures have the same size and format, so the second can be written into the very
    // texture the first one used.
    std::string one = bed.Serve("one.png", PictureFile(64, 64, true));
    std::string two = bed.Serve("two.png", PictureFile(64, 64, true));
    auto env = lua::Env::Create();
    // The script receives the game objects and finds the components itself, which also tests
    // GetComponent with the exposed type.
    env->Globals().Set("goA", bed.Image("a")->gameObject());
    env->Globals().Set("goB", bed.Image("b")->gameObject());
    env->Globals().Set("one", one);
    env->Globals().Set("two", two);
    // The pool named sized only checks that its properties can be read and written. The other one
    // is given to both images, but just a starts a download, so b can later find the picture
    // there.
    env->DoChunk(R"(
        local WI = WebDownloadImage
        a = goA:GetComponent(WI.WebImage)
        b = goB:GetComponent(WI.WebImage)
        pool = WI.WebTexture.New()
        sized = WI.WebTexture.New(64, 32)
        sizeRead = sized.m_size.x == 64 and sized.m_size.y == 32 and sized.m_reuse
        sized.m_reuse = false
        sized.m_size = Engine.Vector2Int.New(8, 8)
        sizeSet = sized.m_size.x == 8 and not sized.m_reuse
        a:SetWebTexture(pool)
        b:SetWebTexture(pool)
        a:ShowWebImage(one)
    )", "test", lua::Table());
    EXPECT_TRUE(env->Globals().Get<bool>("sizeRead"));
    EXPECT_TRUE(env->Globals().Get<bool>("sizeSet"));
    ASSERT_TRUE(bed.RunUntil([&] { return Eval(*env, "a.tex2D ~= nil"); }));
    // The picture is in the pool by now, so b gets it within this chunk, without a frame in
    // between, and the count goes from 1 to 2. The releases take it to 1 and then 0, and two more,
    // one by texture and one by URL, must leave it at 0. Showing the second URL then finds the
    // slot free.
    env->DoChunk(R"(
        b:ShowWebImage(one)
        slot = pool.m_tex2Ds[0]
        sameAtOnce = b.tex2D == a.tex2D and slot.referenceCount == 2 and slot.isUsing and slot.url == one
        first = a.tex2D
        a:ReleaseWebImage(first)
        afterA = slot.referenceCount
        b:ReleaseWebImage(first)
        afterB = slot.referenceCount
        freed = not slot.isUsing
        b:ReleaseWebImage(first)
        pool:ReleaseURLRef(one)
        neverNegative = slot.referenceCount
        a:ShowWebImage(two)
    )", "test", lua::Table());
    EXPECT_TRUE(env->Globals().Get<bool>("sameAtOnce"));
    EXPECT_EQ(env->Globals().Get<int>("afterA"), 1);
    EXPECT_EQ(env->Globals().Get<int>("afterB"), 0);
    EXPECT_TRUE(env->Globals().Get<bool>("freed"));
    EXPECT_EQ(env->Globals().Get<int>("neverNegative"), 0);
    // The slot takes its new URL as soon as the download starts, so the URL alone would not show
    // that the picture has arrived.
    ASSERT_TRUE(bed.RunUntil([&] { return Eval(*env, "pool.m_tex2Ds[0].url == two and a.tex2D ~= nil"); }));
    // Indexes start at 0 here, so index 1 is already out of range with a single slot. The first
    // URL is unknown again because the slot now carries the second.
    env->DoChunk(R"(
        reused = pool.m_tex2Ds.Length == 1 and a.tex2D == first and pool.m_tex2Ds[0].referenceCount == 1
        outOfRange = pool.m_tex2Ds[1] == nil and a:GetTex2DAtIndex(1) == nil and a:GetTex2DAtIndex(0) == first
        oldUrlGone = pool:AddURLRef(one) == nil and pool:AddURLRef("") == nil
    )", "test", lua::Table());
    EXPECT_TRUE(env->Globals().Get<bool>("reused")) << "the new picture replaces the old one in the same texture";
    EXPECT_TRUE(env->Globals().Get<bool>("outOfRange"));
    EXPECT_TRUE(env->Globals().Get<bool>("oldUrlGone"));
    // One request for each URL, although two images showed the first picture.
    EXPECT_EQ(bed.Hits(one), 1u);
    EXPECT_EQ(bed.Hits(two), 1u);
    env->Dispose();
}

TEST(WebImage, ACacheHitSendsNoRequestAndBrokenOrRemovedCacheFilesAreFetchedAgain) {
    WebTextureBed bed("wt-cache");
    std::string url = bed.Serve("c.png", PictureFile(32, 32, true));
    // Each call is given a fresh image without a texture, so the wait can't end on an earlier
    // result.
    auto show = [&](WebImage* image) {
        image->ShowWebImage(url);
        return bed.RunUntil([&] { return image->tex2D != nullptr; });
    };
    ASSERT_TRUE(show(bed.Image()));
    EXPECT_EQ(bed.Hits(url), 1u);
    EXPECT_TRUE(fs::exists(bed.CacheFile(url)));
    ASSERT_TRUE(show(bed.Image()));
    EXPECT_EQ(bed.Hits(url), 1u) << "read from the web image cache";

    // The entry still points at the cache file, whose content no longer decodes. The download
    // removes it and asks the server on its second try, which makes the second hit.
    engine::testing::WriteBytes(bed.CacheFile(url), "not a picture");
    ASSERT_TRUE(show(bed.Image()));
    EXPECT_EQ(bed.Hits(url), 2u);
    // The good bytes have replaced the broken ones in the cache.
    EXPECT_EQ(engine::testing::ReadBytes(bed.CacheFile(url)), PictureFile(32, 32, true));

    // The entry still claims a cache file when the next download starts; the lookup notices that
    // it is gone and turns to the network, which makes the third hit.
    WebImageDownloader::ClearAllLocalCache();
    ASSERT_TRUE(show(bed.Image()));
    EXPECT_EQ(bed.Hits(url), 3u);
    EXPECT_TRUE(fs::exists(bed.CacheFile(url)));
}

TEST(WebImage, FailuresReachTheCallerAndAreLoggedWithoutTheQuery) {
    WebTextureBed bed("wt-fail");
    RegisterForLua();
    auto* image = bed.Image();
    auto* hidden = bed.Image("hidden");
    // An inactive object can't run the download, so its callback is due during the call itself.
    hidden->gameObject()->SetActive(false);
    auto env = lua::Env::Create();
    env->Globals().Set("image", image);
    env->Globals().Set("hidden", hidden);
    // The query carries a marker word that is searched for in the log afterwards.
    env->Globals().Set("missing", bed.server().baseUrl() + "/missing.png?token=s3cret");
    // This file is served but is no picture, so the failure has to come from decoding it.
    env->Globals().Set("text", bed.Serve("t.png", "no picture") + "?token=s3cret");
    // An entry becomes true only if its callback ran with nil; a texture would make it false, and
    // a callback that never ran leaves it nil.
    env->DoChunk(R"(
        results = {}
        image:SetupDownloadWebImage(missing, function(t) results.missing = (t == nil) end)
        image:SetupDownloadWebImage(text, function(t) results.text = (t == nil) end)
        hidden:SetupDownloadWebImage(missing, function(t) results.hidden = (t == nil) end)
    )", "test", lua::Table());
    EXPECT_TRUE(Eval(*env, "results.hidden")) << "an inactive image hears at once";
    ASSERT_TRUE(bed.RunUntil([&] { return Eval(*env, "results.missing and results.text or false"); }));
    // At least one line, since two of the three requests use this address and each failure is
    // logged.
    EXPECT_GE(bed.CountLines("web texture " + bed.server().baseUrl() + "/missing.png"), 1u);
    EXPECT_EQ(bed.CountLines("s3cret"), 0u);
    EXPECT_FALSE(image->rawImage.get()->texture());
    env->Dispose();
}

TEST(WebImage, AnEmptyUrlStopsTheDownloadBeforeAndTakesNoSlot) {
    WebTextureBed bed("wt-empty");
    std::string url = bed.Serve("e.png", PictureFile(16, 16, true));
    auto* image = bed.Image();
    int calls = 0;
    image->SetupDownloadWebImage(url, [&](const std::shared_ptr<engine::Texture2D>&) { ++calls; });
    // Sent before any frame has run, so the first download is still under way when it is stopped.
    image->ShowWebImage("");
    // The condition is never true, so this runs for the full 500 milliseconds and gives a late
    // callback time to show up.
    bed.RunUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_EQ(calls, 0);
    // The one slot is from the first request; the empty URL added none.
    EXPECT_EQ(image->m_webTexture->m_tex2Ds().size(), 1u);
    EXPECT_FALSE(image->m_webTexture->At(0)->IsLoading());
}

TEST(WebTexture, WithoutReuseTheLastReleaseFreesTheTexture) {
    WebTextureBed bed("wt-noreuse");
    std::string url = bed.Serve("n.png", PictureFile(32, 32, true));
    auto* image = bed.Image();
    auto pool = WebTexture::Create();
    // Turned off before the first download, so the slot is released under this rule from the
    // start.
    pool->m_reuse = false;
    image->SetWebTexture(pool);
    image->ShowWebImage(url);
    ASSERT_TRUE(bed.RunUntil([&] { return image->tex2D != nullptr; }));
    // A handle does not keep the texture alive and so can tell that it was destroyed, even while
    // the image still holds its shared pointer.
    engine::Handle<engine::Texture2D> tex(image->tex2D.get());
    // A second reference next to the image's own: the first release goes from 2 to 1 and keeps the
    // texture, the second reaches 0 and frees it together with the render texture.
    pool->AddTexRef(image->tex2D);
    pool->ReleaseURLRef(url);
    EXPECT_TRUE(pool->At(0)->tex2D) << "one user left";
    pool->ReleaseURLRef(url);
    EXPECT_FALSE(pool->At(0)->tex2D);
    EXPECT_FALSE(pool->At(0)->rt);
    // One frame gives the destruction time to take effect.
    bed.Frames(1);
    EXPECT_FALSE(tex.get()) << "destroyed";
}

}  // namespace
}  // namespace Corvina::WebDownloadImage
