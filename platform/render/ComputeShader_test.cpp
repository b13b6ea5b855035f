/*
 * Checks compute dispatch, texture copies, blits, ETC2 compression and render texture lifetime.
 * Kernel and blit programs are registered as lambdas that write into the test's locals, which
 * shows whether they ran and with what arguments. Refusals are seen through Errors, which gathers
 * engine error lines while it is alive. The lambdas capture locals by reference, so a registered
 * name must not be run after its test has ended. Capability overrides outlive the call that sets
 * them and are undone with GraphicsCaps::Reset.
 */
#include "platform/render/ComputeShader.h"

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/render/ComputeKernelRegistry.h"
#include "platform/render/Graphics.h"
#include "platform/render/GraphicsCaps.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/render/TestPicture.h"
#include "platform/render/Texture2D.h"

namespace engine {
namespace {

// The hook captures this, so an instance must stay at one address for its whole life; the
// destructor unhooks it before lines is gone, or a later log line would write into a dead vector.
// Only LogType::Error is kept, so warnings and plain logs do not disturb the counts.
struct Errors {
    Errors() {
        hook = Debug::AddHook([this](const std::string& c, const std::string&, LogType t) {
            if (t == LogType::Error) lines.push_back(c);
        });
    }
    ~Errors() { Debug::RemoveHook(hook); }
    std::vector<std::string> lines;
    int hook;
};

TEST(ComputeShader, DispatchChecksKernelCountsAndBindingsBeforeRunningTheProgram) {
    int runs = 0;
    std::array<uint32_t, 3> groups{}, size{};
    // The program reads Src and writes Dst, the two lists that Dispatch checks against the
    // bindings. It records its arguments so that the end of the test can see what the last run
    // received.
    ComputeKernelRegistry::RegisterKernel("TestKernel", {{"Src"}, {"Dst"}, [&](const ComputeDispatch& d) {
                                                             ++runs;
                                                             groups = d.groups;
                                                             size = d.threadGroupSize;
                                                         }});
    ComputeShader cs({{"TestKernel", {8, 4, 1}}, {"Unregistered", {1, 1, 1}}});
    EXPECT_EQ(cs.FindKernel("Unregistered"), 1);
    EXPECT_THROW(cs.FindKernel("Missing"), std::invalid_argument);
    EXPECT_THROW(ComputeShader({{"A", {0, 1, 1}}}), std::invalid_argument);
    EXPECT_THROW(ComputeShader({{"A", {1, 1, 1}}, {"A", {1, 1, 1}}}), std::invalid_argument);

    auto src = std::make_shared<Texture2D>(4, 4);
    auto plain = std::make_shared<RenderTexture>(4, 4, 0, GraphicsFormat::R32G32B32A32_UInt);
    plain->Create();
    auto writable = std::make_shared<RenderTexture>(4, 4, 0, GraphicsFormat::R32G32B32A32_UInt);
    writable->enableRandomWrite = true;
    writable->Create();

    // The rows before the last two must not run the program, each for one reason while the other
    // conditions hold. Zero groups is the odd one: it returns false yet logs nothing, since it is
    // a valid request for no work.
    struct Case {
        const char* what;
        int kernel, x, y, z;
        std::shared_ptr<Texture> srcTex, dstTex;
        bool runs;
        const char* error;  // part of the error line, null for none
    } cases[] = {
        {"bad index", 5, 1, 1, 1, src, writable, false, "out of range"},
        {"too many groups", 0, 65536, 1, 1, src, writable, false, "outside 0..65535"},
        {"negative count", 0, 1, -1, 1, src, writable, false, "outside 0..65535"},
        {"zero groups", 0, 0, 1, 1, src, writable, false, nullptr},
        {"no program", 1, 1, 1, 1, src, writable, false, "no program"},
        {"source unbound", 0, 1, 1, 1, nullptr, writable, false, "needs texture Src"},
        {"target without random write", 0, 1, 1, 1, src, plain, false, "random write"},
        {"target not a render texture", 0, 1, 1, 1, src, src, false, "random write"},
        {"fine", 0, 3, 2, 1, src, writable, true, nullptr},
        {"largest count", 0, 65535, 1, 1, src, writable, true, nullptr},
    };
    for (const auto& c : cases) {
        Errors errors;
        runs = 0;
        // Index 5 is past the two kernels, so SetTexture would throw before Dispatch got to report
        // it. For valid indices both slots are bound anew, a null Src included, so nothing carries
        // over from the previous row.
        if (c.kernel < cs.kernelCount()) {
            cs.SetTexture(c.kernel, "Src", c.srcTex);
            cs.SetTexture(c.kernel, "Dst", c.dstTex);
        }
        EXPECT_EQ(cs.Dispatch(c.kernel, c.x, c.y, c.z), c.runs) << c.what;
        EXPECT_EQ(runs, c.runs ? 1 : 0) << c.what;
        if (c.error) {
            ASSERT_EQ(errors.lines.size(), 1u) << c.what;
            EXPECT_NE(errors.lines[0].find(c.error), std::string::npos) << c.what << ": " << errors.lines[0];
        } else {
            EXPECT_TRUE(errors.lines.empty()) << c.what;
        }
    }
    // The last row ran with 65535 groups, so its values are the ones left in groups; size is the
    // kernel's own, passed on unchanged.
    EXPECT_EQ(groups, (std::array<uint32_t, 3>{65535, 1, 1}));
    EXPECT_EQ(size, (std::array<uint32_t, 3>{8, 4, 1}));
}

TEST(Graphics, CopyTextureMovesSixteenByteTexelsIntoBlocksAndRefusesWhatDoesNotFit) {
    auto rt = std::make_shared<RenderTexture>(2, 2, 0, GraphicsFormat::R32G32B32A32_UInt);
    auto t = rt->texels();
    // The texture has 64 bytes, so each holds a distinct value and shows where it came from after
    // the copy.
    for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<uint8_t>(i);
    Texture2D blocks(8, 12, TextureFormat::ETC2_RGBA8, false);  // 2 x 3 blocks
    // Destination coordinates count blocks here: row 1 starts at 1 * 2 blocks * 16 bytes = 32, and
    // each 16-byte texel fills one block unchanged.
    Graphics::CopyTexture(*rt, 0, 0, 0, 0, 2, 2, blocks, 0, 0, 0, 1);
    auto data = blocks.deviceData();
    EXPECT_EQ(data[0], 0);                       // block row 0 untouched
    EXPECT_EQ(data[32], 0);                      // block (0, 1) = texel (0, 0)
    EXPECT_EQ(data[33], 1);
    EXPECT_EQ(data[48 + 15], 31);                // block (1, 1) = texel (1, 0)
    EXPECT_EQ(data[64], 32);                     // block (0, 2) = texel (0, 1)

    Texture2D pixels(2, 2, TextureFormat::RGBA32, false);
    Texture2D small(4, 4, TextureFormat::ETC2_RGBA8, false);
    struct Case {
        const char* what;
        Texture2D* dst;
        int w, h, dstX;
        bool copySupported;
    } cases[] = {
        {"texel sizes differ", &pixels, 2, 2, 0, true},
        {"region leaves the destination", &small, 2, 1, 0, true},
        {"region leaves the source", &blocks, 3, 1, 0, true},
        {"no copy support", &blocks, 1, 1, 0, false},
    };
    for (const auto& c : cases) {
        Errors errors;
        if (!c.copySupported) GraphicsCaps::SetCopyTextureSupport(CopyTextureSupport::Basic);
        auto before = std::vector<uint8_t>(c.dst->deviceData().begin(), c.dst->deviceData().end());
        Graphics::CopyTexture(*rt, 0, 0, 0, 0, c.w, c.h, *c.dst, 0, 0, c.dstX, 0);
        // Restored before the checks, so the row without copy support cannot affect what follows.
        GraphicsCaps::Reset();
        EXPECT_EQ(errors.lines.size(), 1u) << c.what;
        EXPECT_TRUE(std::equal(before.begin(), before.end(), c.dst->deviceData().begin())) << c.what;
    }
}

TEST(Graphics, BlitRunsTheShadersPassProgramOrSaysThereIsNone) {
    auto shader = Shader::Create("Test/BlitPasses");
    Material m(shader);
    m.SetVector("Value", Vector4(7, 0, 0, 0));
    float seen = 0;
    ComputeKernelRegistry::RegisterBlitPass("Test/BlitPasses", 1, [&](const Texture&, RenderTexture& dst, const Material& mat) {
        seen = mat.GetVector("Value").x;
        dst.Fill(Color32(1, 2, 3, 4));
    });
    Texture2D src(2, 2);
    RenderTexture dst(2, 2, 0);
    Graphics::Blit(&src, &dst, &m, 1);
    EXPECT_EQ(seen, 7);
    EXPECT_EQ(dst.pixels()[3], Color32(1, 2, 3, 4));
    Errors errors;
    // Pass 2 has no program and a null material names no shader, so each of these calls logs one
    // error.
    Graphics::Blit(&src, &dst, &m, 2);
    Graphics::Blit(&src, &dst, nullptr, 1);
    EXPECT_EQ(errors.lines.size(), 2u);
}

TEST(Graphics, BlitWithoutPassRunsEveryPassInOrder) {
    auto shader = Shader::Create("Test/TwoPasses");
    Material m(shader);
    std::string order;
    // Registered backwards and with pass 1 left out, so "02" can only come from running in pass
    // order and skipping the gap.
    for (int pass : {2, 0})
        ComputeKernelRegistry::RegisterBlitPass("Test/TwoPasses", pass,
                                                [&order, pass](const Texture&, RenderTexture&, const Material&) {
                                                    order += std::to_string(pass);
                                                });
    Texture2D src(1, 1);
    RenderTexture dst(1, 1, 0);
    Graphics::Blit(&src, &dst, &m);
    EXPECT_EQ(order, "02");
    Errors errors;
    Material none(Shader::Create("Test/NoPasses"));
    Graphics::Blit(&src, &dst, &none);
    EXPECT_EQ(errors.lines.size(), 1u);
}

TEST(Graphics, PlainBlitScalesByTexelCentresAndKeepsRedInSingleChannelTargets) {
    // 4 x 2 source: texel (x, y) holds red 10 * x + y.
    Texture2D src(4, 2, TextureFormat::RGBA32, false);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) src.SetPixel(x, y, Color((10 * x + y) / 255.0f, 0.5f, 0.25f, 1));
    RenderTexture half(2, 1, 0, GraphicsFormat::R8_UNorm);
    Graphics::Blit(&src, &half);
    // Destination centres 0.5 and 1.5 of 2 land on source texels 1 and 3, row 1.
    EXPECT_EQ(std::vector<uint8_t>(half.texels().begin(), half.texels().end()), (std::vector<uint8_t>{11, 31}));
    EXPECT_EQ(half.SampleTexel(7, -3), Color32(31, 0, 0, 255)) << "reads clamp to the edge";

    // Pixel 15 is (7, 1): 7.5 * 2 / 8 = 1.875 lands on source texel 1. Green and blue are not
    // stored in R8 and read as 0, alpha as 255.
    RenderTexture wide(8, 2, 0);
    Graphics::Blit(&half, &wide);
    EXPECT_EQ(wide.pixels()[0], Color32(11, 0, 0, 255));
    EXPECT_EQ(wide.pixels()[15], Color32(31, 0, 0, 255));

    Errors errors;
    RenderTexture ints(2, 2, 0, GraphicsFormat::R32G32B32A32_UInt);
    Graphics::Blit(&src, &ints);
    Graphics::Blit(nullptr, &wide);
    EXPECT_EQ(errors.lines.size(), 2u);
    // The refusal comes before the target is created.
    EXPECT_FALSE(ints.IsCreated());
}

TEST(Texture2D, CompressTurnsReadablePixelsIntoEtc2BlocksThatStillReadBack) {
    auto px = MakeTestPicture(64, 32, true);
    Texture2D t(64, 32, TextureFormat::RGBA32, false);
    t.SetPixels32(px);
    t.Compress(false);
    EXPECT_EQ(t.format(), TextureFormat::ETC2_RGBA8);
    EXPECT_EQ(t.deviceData().size(), 16u * 8 * 16);
    EXPECT_GT(Psnr(px, t.GetPixels32(), true, true), 25.0);
    EXPECT_EQ(t.GetPixel(0, 0).a, Color(t.GetPixels32()[0]).a);
    EXPECT_THROW(t.SetPixel(0, 0, Color(1, 1, 1, 1)), std::runtime_error);
    EXPECT_FALSE(t.EncodeToPNG().empty());

    GraphicsCaps::SetTextureFormatSupported(TextureFormat::ETC2_RGBA8, false);
    Texture2D off(8, 8);
    off.Compress(true);
    EXPECT_EQ(off.format(), TextureFormat::RGBA32) << "a device without the format keeps the pixels";
    GraphicsCaps::Reset();

    Texture2D locked(8, 8);
    // The second argument gives up the readable pixels, which Compress needs as its input.
    locked.Apply(false, true);
    EXPECT_THROW(locked.Compress(false), std::runtime_error);

    Texture2D r8(2, 1, TextureFormat::R8, false);
    r8.SetPixel(1, 0, Color(0.5f, 0.9f, 0.9f, 0.2f));
    // 0.5 * 255 = 127.5 rounds up to 128; the other channels are not stored.
    EXPECT_EQ(r8.GetPixels32()[1], Color32(128, 0, 0, 255));
}

TEST(RenderTexture, TemporaryIntegerTexturesHoldSixteenBytesPerTexelAndGoWhenReleased) {
    auto rt = RenderTexture::GetTemporary(3, 2, 0, GraphicsFormat::R32G32B32A32_UInt);
    EXPECT_FALSE(rt->IsCreated());
    // Asking for the texels is what creates the texture.
    EXPECT_EQ(rt->texels().size(), 3u * 2 * 16);
    EXPECT_TRUE(rt->IsCreated());
    EXPECT_THROW(rt->pixels(), std::logic_error);
    auto r8 = RenderTexture(4, 4, 0, GraphicsFormat::R8_UNorm);
    EXPECT_EQ(r8.texels().size(), 16u);
    Handle<RenderTexture> h(rt.get());
    RenderTexture::ReleaseTemporary(rt);
    // rt still owns the object here, so the handle empties because of the release and not because
    // the last reference went away.
    EXPECT_FALSE(h.get());
    RenderTexture::ReleaseTemporary(nullptr);
}

}  // namespace
}  // namespace engine
