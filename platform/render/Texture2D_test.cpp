/*
 * Checks textures through their public calls: byte layouts, image files in and out, wrapping, and
 * copies from a render texture. Small images with known values make the expected bytes easy to
 * work out by hand. The stb writer is compiled into this file as static code, without its file
 * output, to produce JPEG input in memory. The ReadPixels test changes the active render texture
 * and adds a log hook, both outside the test's own objects, so it clears them at the end.
 */
#include "platform/render/Texture2D.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/Debug.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/RenderTexture.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

// Red follows x and green follows y, so a flipped or swapped axis shows up. The products fit a
// byte up to 7 columns and 5 rows; wider or taller images would wrap around.
std::vector<Color32> Gradient(int w, int h) {
    std::vector<Color32> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px.push_back({static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 60), static_cast<uint8_t>(x + y),
                          static_cast<uint8_t>(255 - x * 10)});
    return px;
}

TEST(Texture2DTest, PngRoundTripKeepsEveryPixelAndOrientation) {
    // ARGB32 differs in byte order from the RGBA32 that loading produces, so the round trip also
    // tests the channel conversion.
    auto src = std::make_shared<Texture2D>(5, 3, TextureFormat::ARGB32, false);
    auto px = Gradient(5, 3);
    src->SetPixels32(px);
    std::vector<uint8_t> png = src->EncodeToPNG();
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');

    // The file's first row is the texture's top row.
    auto decoded = DecodeImage(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 5);
    EXPECT_EQ(decoded->height, 3);
    // Row 2 is the top of a 3-row texture stored bottom row first; this pixel is (0, 120, 2, 255).
    const Color32 topLeft = px[2 * 5 + 0];
    EXPECT_EQ(decoded->pixels[0], topLeft.r);
    EXPECT_EQ(decoded->pixels[1], topLeft.g);
    EXPECT_EQ(decoded->pixels[3], topLeft.a);

    // Starts at another size, so LoadImage has to resize it.
    auto back = std::make_shared<Texture2D>(1, 1);
    ASSERT_TRUE(back->LoadImage(png));
    EXPECT_EQ(back->width(), 5);
    EXPECT_EQ(back->height(), 3);
    EXPECT_EQ(back->format(), TextureFormat::RGBA32);
    EXPECT_EQ(back->GetPixels32(), px);
}

TEST(Texture2DTest, FormatsStoreTheirOwnByteLayout) {
    const Color32 c{10, 20, 30, 40};
    struct Case { TextureFormat f; std::vector<uint8_t> bytes; Color32 readBack; };
    // RGB24 loses alpha and reads back 255; Alpha8 keeps only alpha and reads back white.
    const Case cases[] = {
        {TextureFormat::RGBA32, {10, 20, 30, 40}, c},
        {TextureFormat::ARGB32, {40, 10, 20, 30}, c},
        {TextureFormat::RGB24, {10, 20, 30}, {10, 20, 30, 255}},
        {TextureFormat::Alpha8, {40}, {255, 255, 255, 40}},
    };
    for (const auto& k : cases) {
        Texture2D t(1, 1, k.f, false);
        t.SetPixels32(std::vector<Color32>{c});
        EXPECT_EQ(t.GetRawTextureData(), k.bytes) << static_cast<int>(k.f);
        EXPECT_EQ(t.GetPixels32()[0], k.readBack) << static_cast<int>(k.f);
    }
}

TEST(Texture2DTest, JpegDecodesToRgb24) {
    std::vector<uint8_t> rgb(8 * 8 * 3, 200);
    std::vector<uint8_t> jpg;
    // stb may deliver the file in several pieces, so the callback appends each one to jpg.
    stbi_write_jpg_to_func([](void* c, void* d, int n) {
        auto* v = static_cast<std::vector<uint8_t>*>(c);
        v->insert(v->end(), static_cast<uint8_t*>(d), static_cast<uint8_t*>(d) + n);
    }, &jpg, 8, 8, 3, rgb.data(), 95);
    Texture2D t(2, 2);
    ASSERT_TRUE(t.LoadImage(jpg));
    EXPECT_EQ(t.format(), TextureFormat::RGB24);
    EXPECT_EQ(t.width(), 8);
    Color32 p = t.GetPixels32()[0];
    // JPEG is lossy, so the colour gets a tolerance; alpha is exact because RGB24 stores none.
    EXPECT_NEAR(p.r, 200, 3);
    EXPECT_EQ(p.a, 255);
}

TEST(Texture2DTest, BrokenOrForeignBytesLeaveTheTextureAlone) {
    Texture2D t(3, 2);
    // Empty input, the start of a GIF, and a PNG cut off just after the name of its first chunk.
    const std::vector<std::vector<uint8_t>> bad = {
        {},
        {'G', 'I', 'F', '8', '9', 'a'},
        {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'},
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(t.LoadImage(b));
        EXPECT_EQ(t.width(), 3);
        EXPECT_EQ(t.height(), 2);
    }
}

TEST(Texture2DTest, UnreadableAfterApplyRefusesCpuAccess) {
    Texture2D t(2, 2);
    t.Apply(false, true);
    EXPECT_FALSE(t.isReadable());
    EXPECT_THROW(t.GetPixels32(), std::runtime_error);
    EXPECT_THROW(t.EncodeToPNG(), std::runtime_error);
    // One step outside each end of the allowed range, 1 to kMaxSize.
    EXPECT_THROW(Texture2D(0, 4), std::invalid_argument);
    EXPECT_THROW(Texture2D(4, Texture::kMaxSize + 1), std::invalid_argument);
}

TEST(Texture2DTest, GetPixelWrapsByModeAndBilinearBlends) {
    Texture2D t(2, 1, TextureFormat::RGBA32, false);
    t.SetPixels32(std::vector<Color32>{{0, 0, 0, 255}, {255, 255, 255, 255}});
    t.wrapMode = TextureWrapMode::Repeat;
    // With width 2, x = 2 wraps to the black texel 0 and x = -1 to the white texel 1.
    EXPECT_EQ(t.GetPixel(2, 0).r, 0.0f);
    EXPECT_EQ(t.GetPixel(-1, 0).r, 1.0f);
    t.wrapMode = TextureWrapMode::Clamp;
    EXPECT_EQ(t.GetPixel(5, 0).r, 1.0f);
    EXPECT_EQ(t.GetPixel(-3, 0).r, 0.0f);
    // Halfway between the two texel centres.
    EXPECT_FLOAT_EQ(t.GetPixelBilinear(0.5f, 0.5f).r, 0.5f);
    // 0.25 * 2 - 0.5 = 0 is exactly the centre of texel 0, so the white neighbour has no weight.
    EXPECT_FLOAT_EQ(t.GetPixelBilinear(0.25f, 0.5f).r, 0.0f);
}

TEST(Texture2DTest, ReadPixelsCopiesFromTheActiveRenderTextureAndClips) {
    auto rt = std::make_shared<RenderTexture>(4, 4, 24);
    rt->Fill({1, 2, 3, 4});
    rt->pixels()[1 * 4 + 2] = {9, 9, 9, 9};  // (2, 1)
    Texture2D t(4, 4);
    std::vector<std::string> errors;
    int hook = Debug::AddHook([&](const std::string& m, const std::string&, LogType ty) {
        if (ty == LogType::Error) errors.push_back(m);
    });

    // With no active texture the call logs one error and leaves the pixels at zero.
    RenderTexture::set_active(nullptr);
    t.ReadPixels(Rect(0, 0, 4, 4), 0, 0);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(t.GetPixels32()[0], Color32{});

    RenderTexture::set_active(rt.get());
    // The marker at (2, 1) lands at (0, 0). Index 2 lies outside the 2 x 2 copy and stays zero,
    // and no further error is logged.
    t.ReadPixels(Rect(2, 1, 2, 2), 0, 0);
    EXPECT_EQ(t.GetPixels32()[0], (Color32{9, 9, 9, 9}));
    EXPECT_EQ(t.GetPixels32()[1], (Color32{1, 2, 3, 4}));
    EXPECT_EQ(t.GetPixels32()[2], Color32{});
    EXPECT_EQ(errors.size(), 1u);

    t.ReadPixels(Rect(3, 3, 4, 4), 3, 3);  // only one pixel fits
    EXPECT_EQ(t.GetPixels32()[15], (Color32{1, 2, 3, 4}));
    EXPECT_EQ(errors.size(), 2u);

    // Destroying the active render texture must also clear the active pointer, or it would dangle.
    rt.reset();
    EXPECT_EQ(RenderTexture::active(), nullptr);
    // The hook holds a reference to the local errors vector, so it must go before the test
    // returns.
    Debug::RemoveHook(hook);
}

}  // namespace
}  // namespace engine
