/*
 * Checks the ETC2 codec in two ways: hand-built blocks are decoded and compared with exact values,
 * then pixels are encoded and decoded again. The decoding tests assemble their input with Block
 * and Indices, so they exercise DecodeBlock without the encoder. The later tests need both
 * directions to agree: chosen single blocks must come back unchanged, while pictures have to stay
 * above a PSNR floor.
 */
#include "platform/render/Etc2Codec.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/render/TestPicture.h"

namespace engine {
namespace {

// A block from the two big-endian 64-bit words (alpha first).
std::array<uint8_t, 16> Block(uint64_t alpha, uint32_t hi, uint32_t lo) {
    // Shifting keeps the bytes big-endian whatever the host's byte order: i = 0 takes bits 63..56,
    // so alpha's top byte lands in b[0] and hi's top byte in b[8].
    std::array<uint8_t, 16> b{};
    uint64_t colour = static_cast<uint64_t>(hi) << 32 | lo;
    for (int i = 0; i < 8; ++i) {
        b[i] = static_cast<uint8_t>(alpha >> (56 - 8 * i));
        b[8 + i] = static_cast<uint8_t>(colour >> (56 - 8 * i));
    }
    return b;
}

// Index bits that give pixel (x, y) the value index(x, y) (0..3).
template <class F>
uint32_t Indices(F index) {
    uint32_t lo = 0;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y) {
            // Index bits run down the columns, unlike the row order of the Color32 arrays. The
            // high bit of an index sits 16 places above the low one: pixel (1, 0) with value 3 has
            // bit 4 and sets bits 20 and 4.
            int v = index(x, y), bit = x * 4 + y;
            lo |= static_cast<uint32_t>(v >> 1) << (16 + bit) | static_cast<uint32_t>(v & 1) << bit;
        }
    return lo;
}

constexpr uint64_t kOpaque = 0xFFull << 56 | 1ull << 52 | 13ull << 48 | 0x924924924924ull;  // every index 4: +0

struct KnownBlock {
    const char* mode;
    std::array<uint8_t, 16> bytes;
    // Expected colour at (x, y) and, for the alpha case, alpha.
    std::array<std::array<int, 3>, 4> columnsOfRow0;  // pixels (0..3, 0)
    // Row 3 is needed as well because a stacked block changes colour between rows 1 and 2, which
    // row 0 alone cannot show.
    std::array<std::array<int, 3>, 4> columnsOfRow3;  // pixels (0..3, 3)
};

TEST(Etc2Codec, DecodesKnownBlocksOfEveryColourModeBitExactly) {
    // Comes to 0xFF00F0F0, so a single row shows all four paint colours of a T or H block.
    const auto paintByColumn = Indices([](int x, int) { return x; });
    // In the individual case red 15 and 0 widen to 255 and 0, and the index 0 modifiers +2 and +47
    // give 255 (clamped) and 47. In the stacked case red 16 with delta -1 widens to 132 and 123;
    // index 3 subtracts 29 and 80, leaving 103 in the top half and 43 in the bottom.
    const KnownBlock cases[] = {
        {"individual", Block(kOpaque, 0xF084121C, 0),
         {{{255, 138, 19}, {255, 138, 19}, {47, 115, 81}, {47, 115, 81}}},
         {{{255, 138, 19}, {255, 138, 19}, {47, 115, 81}, {47, 115, 81}}}},
        {"differential, stacked", Block(kOpaque, 16u << 27 | 7u << 24 | 8u << 19 | 3u << 16 | 31u << 11 | 4u << 8 | 2u << 5 | 5u << 2 | 3u, 0xFFFFFFFF),
         {{{103, 37, 226}, {103, 37, 226}, {103, 37, 226}, {103, 37, 226}}},
         {{{43, 10, 142}, {43, 10, 142}, {43, 10, 142}, {43, 10, 142}}}},
        {"T", Block(kOpaque, 0xF23C50FB, paintByColumn),
         {{{170, 51, 204}, {117, 32, 255}, {85, 0, 255}, {53, 0, 223}}},
         {{{170, 51, 204}, {117, 32, 255}, {85, 0, 255}, {53, 0, 223}}}},
        {"H", Block(kOpaque, 0x24F3168E, paintByColumn),
         {{{100, 185, 134}, {36, 121, 70}, {66, 253, 49}, {2, 189, 0}}},
         {{{100, 185, 134}, {36, 121, 70}, {66, 253, 49}, {2, 189, 0}}}},
    };
    for (const auto& c : cases) {
        Color32 px[16];
        etc2::DecodeBlock(c.bytes.data(), px);
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ((std::array<int, 3>{px[x].r, px[x].g, px[x].b}), c.columnsOfRow0[x]) << c.mode << " x=" << x;
            EXPECT_EQ((std::array<int, 3>{px[12 + x].r, px[12 + x].g, px[12 + x].b}), c.columnsOfRow3[x]) << c.mode << " x=" << x;
            EXPECT_EQ(px[x].a, 255) << c.mode;
        }
    }
}

TEST(Etc2Codec, DecodesAPlanarBlockAndAnAlphaBlockBitExactly) {
    Color32 px[16];
    etc2::DecodeBlock(Block(kOpaque, 0x95490C2A, 0x65F81FE1).data(), px);
    auto rgb = [&](int x, int y) { return std::array<int, 3>{px[y * 4 + x].r, px[y * 4 + x].g, px[y * 4 + x].b}; };
    EXPECT_EQ(rgb(0, 0), (std::array<int, 3>{40, 201, 162}));
    EXPECT_EQ(rgb(3, 0), (std::array<int, 3>{71, 125, 232}));
    EXPECT_EQ(rgb(0, 3), (std::array<int, 3>{10, 242, 141}));
    // The far corner follows from the other three: red gains 31 along x and loses 30 along y, so
    // 40 + 31 - 30 = 41.
    EXPECT_EQ(rgb(3, 3), (std::array<int, 3>{41, 166, 211}));

    // Base 100, multiplier 2, table 0; every pixel index 3 (-15) but (1, 0) index 7 (+14).
    uint64_t alpha = 100ull << 56 | 2ull << 52;
    // The first index fills bits 47..45 and each later one the three bits below. The results are
    // 100 + 14 * 2 = 128 and 100 - 15 * 2 = 70.
    for (int p = 0; p < 16; ++p) alpha |= uint64_t{p == 4 ? 7u : 3u} << (45 - 3 * p);
    etc2::DecodeBlock(Block(alpha, 0, 0).data(), px);
    EXPECT_EQ(px[1].a, 128);  // pixel (1, 0) is the fifth in the column order
    EXPECT_EQ(px[0].a, 70);
    EXPECT_EQ(px[15].a, 70);
}

TEST(Etc2Codec, BlocksTheEncoderCanHitExactlyComeBackUnchanged) {
    struct Case {
        const char* what;
        std::array<Color32, 16> px;
    };
    auto fill = [](Color32 c) {
        std::array<Color32, 16> a;
        a.fill(c);
        return a;
    };
    auto halves = fill({255, 255, 255, 255});
    // p & 3 is the column, so columns 2 and 3 turn black, matching a block split into left and
    // right halves.
    for (int p = 0; p < 16; ++p)
        if ((p & 3) >= 2) halves[p] = {0, 0, 0, 255};
    auto alphaSteps = fill({255, 255, 255, 0});
    for (int p = 0; p < 16; ++p) alphaSteps[p].a = p % 2 ? 255 : 0;
    const Case cases[] = {
        {"white", fill({255, 255, 255, 255})},
        {"black, transparent", fill({0, 0, 0, 0})},
        {"white and black halves", halves},
        {"constant alpha 77", fill({255, 255, 255, 77})},
        {"alpha 0 and 255", alphaSteps},
    };
    for (const auto& c : cases) {
        // The exact result must hold with and without the extra mode search.
        for (bool hq : {false, true}) {
            uint8_t bytes[16];
            etc2::EncodeBlock(c.px.data(), bytes, hq);
            Color32 back[16];
            etc2::DecodeBlock(bytes, back);
            for (int p = 0; p < 16; ++p) EXPECT_EQ(back[p], c.px[p]) << c.what << " pixel " << p << " hq " << hq;
        }
    }
}

TEST(Etc2Codec, TestPictureDecodesCloseToTheSourceAtSquareAndOddSizes) {
    // Both sizes divide by four, so no block is padded; 252 x 124 gives odd block counts, 63 x 31.
    struct Case {
        int w, h;
    } cases[] = {{256, 256}, {252, 124}};
    for (auto c : cases) {
        auto src = MakeTestPicture(c.w, c.h, true);
        std::vector<uint8_t> blocks(static_cast<size_t>((c.w + 3) / 4) * ((c.h + 3) / 4) * 16);
        etc2::EncodeImage(src.data(), c.w, c.h, blocks.data());
        std::vector<Color32> back(src.size());
        etc2::DecodeImage(blocks.data(), c.w, c.h, back.data());
        EXPECT_GT(Psnr(src, back, true, false), 30.0) << c.w << "x" << c.h;
        EXPECT_GT(Psnr(src, back, false, true), 38.0) << c.w << "x" << c.h;
    }
}

}  // namespace
}  // namespace engine
