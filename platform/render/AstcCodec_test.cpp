/*
 * Checks the codec in two ways: decoding hand-built constant blocks against exact colours, and
 * encoding a picture and decoding it again. The first needs no encoder, so a failure there points
 * at the decoder. The second allows a small loss on the picture but none on a solid block.
 */
#include "platform/render/AstcCodec.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/render/TestPicture.h"

namespace engine {
namespace {

// An LDR void-extent block: one colour of 16-bit channels for all 16 pixels.
std::array<uint8_t, 16> ConstantBlock(uint16_t r, uint16_t g, uint16_t b, uint16_t a) {
    std::array<uint8_t, 16> blk = {0xFC, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    uint16_t c[4] = {r, g, b, a};
    for (int i = 0; i < 4; ++i) {
        // Channels are stored low byte first: 0x1234 as r would put 0x34 in byte 8 and 0x12 in
        // byte 9.
        blk[8 + 2 * i] = static_cast<uint8_t>(c[i]);
        blk[9 + 2 * i] = static_cast<uint8_t>(c[i] >> 8);
    }
    return blk;
}

TEST(AstcCodec, DecodesConstantBlocksBitExactly) {
    AstcCodec dec(AstcCodec::Mode::Decode);
    // Each 16-bit input repeats one byte, so it has an exact 8-bit value: 0xC8C8 is 200 * 257,
    // which gives 200.
    struct Case {
        std::array<uint16_t, 4> in;
        Color32 out;
    } cases[] = {
        {{0xFFFF, 0x0000, 0x8080, 0xFFFF}, {255, 0, 128, 255}},
        {{0x0000, 0x0000, 0x0000, 0x0000}, {0, 0, 0, 0}},
        {{0x1414, 0xC8C8, 0x6464, 0x8080}, {20, 200, 100, 128}},
    };
    for (const auto& c : cases) {
        auto blk = ConstantBlock(c.in[0], c.in[1], c.in[2], c.in[3]);
        std::array<Color32, 16> px{};
        dec.Decode(blk.data(), 4, 4, reinterpret_cast<uint8_t*>(px.data()));
        for (const auto& p : px) EXPECT_EQ(p, c.out);
    }
}

TEST(AstcCodec, EncodedTestPictureDecodesCloseToTheSourceAndSolidBlocksExactly) {
    AstcCodec enc(AstcCodec::Mode::Encode), dec(AstcCodec::Mode::Decode);
    // The second size gives 63 x 31 blocks, so neither count is even and width differs from
    // height.
    for (auto [w, h] : {std::pair{256, 256}, std::pair{252, 124}}) {
        auto src = MakeTestPicture(w, h, false);
        std::vector<uint8_t> blocks(static_cast<size_t>((w + 3) / 4) * ((h + 3) / 4) * 16);
        enc.Encode(reinterpret_cast<const uint8_t*>(src.data()), w, h, blocks.data(), true);
        std::vector<Color32> back(src.size());
        dec.Decode(blocks.data(), w, h, reinterpret_cast<uint8_t*>(back.data()));
        EXPECT_GT(Psnr(src, back, true, false), 36.0) << w << "x" << h;
        // The picture was encoded with ignoreAlpha, so every decoded pixel must be opaque whatever
        // the source alpha was.
        for (const auto& p : back) ASSERT_EQ(p.a, 255);
    }
    std::vector<Color32> solid(16, Color32(12, 34, 56, 255));
    uint8_t blk[16];
    enc.Encode(reinterpret_cast<const uint8_t*>(solid.data()), 4, 4, blk);
    std::vector<Color32> back(16);
    dec.Decode(blk, 4, 4, reinterpret_cast<uint8_t*>(back.data()));
    EXPECT_EQ(back, solid);
    // The mode check comes first in Encode, so blk is not read as the 64 bytes of pixels that 4 x
    // 4 would need.
    EXPECT_THROW(dec.Encode(blk, 4, 4, blk), std::runtime_error);
}

}  // namespace
}  // namespace engine
