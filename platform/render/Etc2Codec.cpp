/*
 * Converts between RGBA pixels and ETC2 RGBA8 blocks, in which 4 x 4 pixels take 16 bytes: 8 for
 * alpha, then 8 for colour, both big-endian. For colour the encoder tries ETC1-style candidates
 * first and then a planar one, each replacing the shared ColourResult only at a lower error, and
 * refines the indices last if an ETC1-style candidate won. It writes individual, differential and
 * planar blocks, while the decoder also reads T and H blocks. Nothing is kept between calls.
 */
#include "platform/render/Etc2Codec.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace engine::etc2 {

namespace {

constexpr int kEtc1Modifiers[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};
constexpr int kThDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};
// Each row keeps its negative modifiers at 0..3 and the others at 4..7, with the extremes at 3 and
// 7. EncodeAlpha relies on that layout, and on row 13 holding -3 to 2 without a gap.
constexpr int kEacModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11}, {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10}, {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},  {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},  {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8}};

inline int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
// These widen a quantised channel by repeating its top bits below it, so 0 stays 0 and the maximum
// becomes 255: Expand5(16) is 128 | 4 = 132 and Expand5(31) is 248 | 7 = 255. Encoder and decoder
// must share them, or errors would be measured against the wrong colours.
inline int Expand4(int c) { return c << 4 | c; }
inline int Expand5(int c) { return c << 3 | c >> 2; }
inline int Expand6(int c) { return c << 2 | c >> 4; }
inline int Expand7(int c) { return c << 1 | c >> 6; }
// Reads the low three bits as two's complement, -4..3: 7 gives 3 - 4 = -1. Higher bits are
// ignored, so callers shift without masking.
inline int Signed3(uint32_t v) { return static_cast<int>(v & 3) - static_cast<int>(v & 4); }
// The modifier an index value (msb << 1 | lsb) picks: +small, +large, -small, -large.
inline int Etc1Modifier(int table, int index) {
    int m = kEtc1Modifiers[table][index & 1];
    return index & 2 ? -m : m;
}

uint64_t ReadBe64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | p[i];
    return v;
}
void WriteBe64(uint64_t v, uint8_t* p) {
    for (int i = 7; i >= 0; --i, v >>= 8) p[i] = static_cast<uint8_t>(v);
}

// Pixel (x, y) of a block sits at bit x * 4 + y of the index fields.
inline int BitOf(int pixel) { return (pixel & 3) * 4 + (pixel >> 2); }

struct Rgb {
    int r, g, b;
};

// ---- decoding --------------------------------------------------------------------

void DecodeColour(uint64_t block, Color32 px[16]) {
    // Fills red, green and blue only. With the diff bit set, each channel has a 5-bit base and a
    // signed 3-bit delta. A sum outside 0..31 is no colour and selects a special mode instead. The
    // tests must stay in red, green, blue order, because a T block may have any green and blue
    // sums.
    const uint32_t hi = static_cast<uint32_t>(block >> 32);
    const uint32_t lo = static_cast<uint32_t>(block);
    auto index = [lo](int pixel) {
        int bit = BitOf(pixel);
        return static_cast<int>((lo >> (bit + 16) & 1) << 1 | (lo >> bit & 1));
    };
    auto put = [&](int pixel, int r, int g, int b) {
        px[pixel].r = static_cast<uint8_t>(Clamp255(r));
        px[pixel].g = static_cast<uint8_t>(Clamp255(g));
        px[pixel].b = static_cast<uint8_t>(Clamp255(b));
    };
    const bool diff = hi >> 1 & 1, flip = hi & 1;
    Rgb base[2];
    if (!diff) {
        base[0] = {Expand4(hi >> 28 & 15), Expand4(hi >> 20 & 15), Expand4(hi >> 12 & 15)};
        base[1] = {Expand4(hi >> 24 & 15), Expand4(hi >> 16 & 15), Expand4(hi >> 8 & 15)};
    } else {
        int r = hi >> 27 & 31, g = hi >> 19 & 31, b = hi >> 11 & 31;
        int dr = Signed3(hi >> 24), dg = Signed3(hi >> 16), db = Signed3(hi >> 8);
        if (r + dr < 0 || r + dr > 31) {  // T mode
            Rgb c1{Expand4(static_cast<int>((hi >> 27 & 3) << 2 | (hi >> 24 & 3))), Expand4(hi >> 20 & 15), Expand4(hi >> 16 & 15)};
            Rgb c2{Expand4(hi >> 12 & 15), Expand4(hi >> 8 & 15), Expand4(hi >> 4 & 15)};
            int d = kThDistances[(hi >> 2 & 3) << 1 | (hi & 1)];
            Rgb paint[4] = {c1, {c2.r + d, c2.g + d, c2.b + d}, c2, {c2.r - d, c2.g - d, c2.b - d}};
            for (int p = 0; p < 16; ++p) put(p, paint[index(p)].r, paint[index(p)].g, paint[index(p)].b);
            return;
        }
        if (g + dg < 0 || g + dg > 31) {  // H mode
            int r1 = hi >> 27 & 15, g1 = static_cast<int>((hi >> 24 & 7) << 1 | (hi >> 20 & 1));
            int b1 = static_cast<int>((hi >> 19 & 1) << 3 | (hi >> 15 & 7));
            int r2 = hi >> 11 & 15, g2 = hi >> 7 & 15, b2 = hi >> 3 & 15;
            // The distance's lowest bit is not stored: it is 1 when the first colour, packed as a
            // 12-bit number, is not below the second. Swapping two different colours therefore
            // changes d.
            int order = (r1 << 8 | g1 << 4 | b1) >= (r2 << 8 | g2 << 4 | b2) ? 1 : 0;
            int d = kThDistances[static_cast<int>((hi >> 2 & 1) << 2 | (hi & 1) << 1) | order];
            Rgb c1{Expand4(r1), Expand4(g1), Expand4(b1)}, c2{Expand4(r2), Expand4(g2), Expand4(b2)};
            Rgb paint[4] = {{c1.r + d, c1.g + d, c1.b + d}, {c1.r - d, c1.g - d, c1.b - d},
                            {c2.r + d, c2.g + d, c2.b + d}, {c2.r - d, c2.g - d, c2.b - d}};
            for (int p = 0; p < 16; ++p) put(p, paint[index(p)].r, paint[index(p)].g, paint[index(p)].b);
            return;
        }
        if (b + db < 0 || b + db > 31) {  // planar
            // Three colours at 6, 7 and 6 bits replace the bases and indices: the origin at pixel
            // (0, 0) and the values at x = 4 and y = 4, both just outside the block. Their pieces
            // skip the bits that steer the overflow tests.
            int ro = Expand6(hi >> 25 & 63);
            int go = Expand7(static_cast<int>((hi >> 24 & 1) << 6 | (hi >> 17 & 63)));
            int bo = Expand6(static_cast<int>((hi >> 16 & 1) << 5 | (hi >> 11 & 3) << 3 | (hi >> 7 & 7)));
            int rh = Expand6(static_cast<int>((hi >> 2 & 31) << 1 | (hi & 1)));
            int gh = Expand7(lo >> 25 & 127), bh = Expand6(lo >> 19 & 63);
            int rv = Expand6(lo >> 13 & 63), gv = Expand7(lo >> 6 & 127), bv = Expand6(lo & 63);
            // The + 2 rounds the division by 4. With ro = 0 and rh = 255, pixel (3, 0) gets (765 +
            // 2) >> 2 = 191.
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    put(y * 4 + x, (x * (rh - ro) + y * (rv - ro) + 4 * ro + 2) >> 2,
                        (x * (gh - go) + y * (gv - go) + 4 * go + 2) >> 2, (x * (bh - bo) + y * (bv - bo) + 4 * bo + 2) >> 2);
            return;
        }
        base[0] = {Expand5(r), Expand5(g), Expand5(b)};
        base[1] = {Expand5(r + dr), Expand5(g + dg), Expand5(b + db)};
    }
    const int table[2] = {static_cast<int>(hi >> 5 & 7), static_cast<int>(hi >> 2 & 7)};
    for (int p = 0; p < 16; ++p) {
        int x = p & 3, y = p >> 2;
        int sub = flip ? (y >= 2) : (x >= 2);
        int m = Etc1Modifier(table[sub], index(p));
        put(p, base[sub].r + m, base[sub].g + m, base[sub].b + m);
    }
}

// Each alpha is base + modifier * multiplier, clamped. The sixteen 3-bit indices run from bit 45
// down to bit 0, column by column, so pixel 1 (x = 1, y = 0) is at 45 - 3 * 4 = 33. Colour
// channels are left alone.
void DecodeAlpha(uint64_t block, Color32 px[16]) {
    int base = static_cast<int>(block >> 56 & 255);
    int mult = static_cast<int>(block >> 52 & 15);
    const int* table = kEacModifiers[block >> 48 & 15];
    for (int p = 0; p < 16; ++p) {
        int idx = static_cast<int>(block >> (45 - 3 * BitOf(p)) & 7);
        px[p].a = static_cast<uint8_t>(Clamp255(base + table[idx] * mult));
    }
}

// ---- encoding --------------------------------------------------------------------

inline int Sq(int v) { return v * v; }

// A subblock's table, its error and each pixel's modifier index.
struct SubblockFit {
    int error = INT_MAX;
    int table = 0;
    // In the order of the pixels passed to FitSubblock, not by block position; PackIndices maps
    // them back.
    int indices[8] = {};
};

// Best table and per-pixel modifiers for 8 pixels around base. Shown as base + m,
// a pixel's error is C + 3m^2 - 2m * d, where d sums its channels' offsets from
// base and C their squares; so the modifier of d's sign nearest to d / 3 is best
// (exact unless a channel clamps, which the search ignores).
SubblockFit FitSubblock(const Rgb* px, Rgb base) {
    int d[8], c[8];
    for (int i = 0; i < 8; ++i) {
        const int dr = px[i].r - base.r, dg = px[i].g - base.g, db = px[i].b - base.b;
        d[i] = dr + dg + db;
        c[i] = dr * dr + dg * dg + db * db;
    }
    // A pixel on the base goes the way that clamps back to it near black or white.
    const int zeroSign = base.r + base.g + base.b < 383 ? 2 : 0;
    SubblockFit best;
    for (int t = 0; t < 8; ++t) {
        const int small = kEtc1Modifiers[t][0], large = kEtc1Modifiers[t][1];
        // Both sides are doubled to stay in integers: large is taken once |d| / 3 reaches the
        // midpoint of small and large. For table 0 the threshold is 3 * (2 + 8) = 30, so |d| = 15,
        // where both modifiers cost C - 48.
        const int threshold = 3 * (small + large);
        int err = 0;
        int idx[8];
        for (int i = 0; i < 8; ++i) {
            const int ad = d[i] < 0 ? -d[i] : d[i];
            const bool useLarge = 2 * ad >= threshold;
            const int m = useLarge ? large : small;
            idx[i] = (useLarge ? 1 : 0) | (d[i] < 0 ? 2 : d[i] == 0 ? zeroSign : 0);
            // This is never below the decoded error: pixels lie in 0..255, so clamping can only
            // bring a channel nearer to its target.
            err += c[i] + 3 * m * m - 2 * m * ad;
        }
        if (err < best.error) {
            best.error = err;
            best.table = t;
            std::copy(idx, idx + 8, best.indices);
        }
    }
    return best;
}

// Picks every pixel's modifier of an individual or differential block again with
// the channels clamped as a decoder clamps them.
void RefineEtc1Indices(uint64_t& bits, const Rgb px[16]) {
    // Only for blocks whose low word holds indices; a planar block would lose part of its colours.
    // Bases, tables and flip stay as chosen, and each pixel tries all four modifiers on its own,
    // so no pixel's decoded error can rise.
    const uint32_t hi = static_cast<uint32_t>(bits >> 32);
    Rgb base[2];
    if (hi >> 1 & 1) {
        const int r = hi >> 27 & 31, g = hi >> 19 & 31, b = hi >> 11 & 31;
        base[0] = {Expand5(r), Expand5(g), Expand5(b)};
        base[1] = {Expand5(r + Signed3(hi >> 24)), Expand5(g + Signed3(hi >> 16)), Expand5(b + Signed3(hi >> 8))};
    } else {
        base[0] = {Expand4(hi >> 28 & 15), Expand4(hi >> 20 & 15), Expand4(hi >> 12 & 15)};
        base[1] = {Expand4(hi >> 24 & 15), Expand4(hi >> 16 & 15), Expand4(hi >> 8 & 15)};
    }
    const int table[2] = {static_cast<int>(hi >> 5 & 7), static_cast<int>(hi >> 2 & 7)};
    const bool flip = hi & 1;
    uint32_t lo = 0;
    for (int p = 0; p < 16; ++p) {
        const int sub = flip ? (p >> 2 >= 2) : ((p & 3) >= 2);
        const Rgb b = base[sub];
        int bestE = INT_MAX, bestK = 0;
        for (int k = 0; k < 4; ++k) {
            const int m = Etc1Modifier(table[sub], k);
            const int e = Sq(Clamp255(b.r + m) - px[p].r) + Sq(Clamp255(b.g + m) - px[p].g) + Sq(Clamp255(b.b + m) - px[p].b);
            if (e < bestE) bestE = e, bestK = k;
        }
        const int bit = BitOf(p);
        lo |= static_cast<uint32_t>(bestK >> 1) << (bit + 16) | static_cast<uint32_t>(bestK & 1) << bit;
    }
    bits = (bits & 0xFFFFFFFF00000000ull) | lo;
}

inline int Quant(int v, int maxq) { return (v * maxq + 127) / 255; }

// The best candidate so far, handed from one mode to the next. The INT_MAX start lets the first
// candidate in, so bits hold a real block after TryEtc1Modes.
struct ColourResult {
    int error = INT_MAX;
    uint64_t bits = 0;
};

// Pixel numbers (row * 4 + column) of the two subblocks for flip 0 (side by side) and 1 (stacked).
constexpr int kSub[2][2][8] = {{{0, 4, 8, 12, 1, 5, 9, 13}, {2, 6, 10, 14, 3, 7, 11, 15}},
                               {{0, 1, 2, 3, 4, 5, 6, 7}, {8, 9, 10, 11, 12, 13, 14, 15}}};

void PackIndices(const SubblockFit& f, const int* pixels, uint32_t& lo) {
    for (int i = 0; i < 8; ++i) {
        int bit = BitOf(pixels[i]);
        lo |= static_cast<uint32_t>(f.indices[i] >> 1) << (bit + 16) | static_cast<uint32_t>(f.indices[i] & 1) << bit;
    }
}

// For each split the subblocks' mean colours become the bases. Differential is tried when the
// 5-bit means are close enough, individual when they are not or when highQuality asks for both, so
// at least one candidate is fitted per split.
void TryEtc1Modes(const Rgb px[16], bool highQuality, ColourResult& best) {
    for (int flip = 0; flip < 2; ++flip) {
        Rgb sub[2][8];
        Rgb avg[2];
        for (int s = 0; s < 2; ++s) {
            int r = 0, g = 0, b = 0;
            for (int i = 0; i < 8; ++i) {
                sub[s][i] = px[kSub[flip][s][i]];
                r += sub[s][i].r, g += sub[s][i].g, b += sub[s][i].b;
            }
            avg[s] = {(r + 4) / 8, (g + 4) / 8, (b + 4) / 8};
        }
        Rgb q5[2];
        for (int s = 0; s < 2; ++s) q5[s] = {Quant(avg[s].r, 31), Quant(avg[s].g, 31), Quant(avg[s].b, 31)};
        int dr = q5[1].r - q5[0].r, dg = q5[1].g - q5[0].g, db = q5[1].b - q5[0].b;
        bool diffFits = dr >= -4 && dr <= 3 && dg >= -4 && dg <= 3 && db >= -4 && db <= 3;
        for (int mode = 0; mode < 2; ++mode) {
            bool differential = mode == 0;
            if (differential && !diffFits) continue;
            if (!differential && diffFits && !highQuality) continue;
            Rgb base[2];
            uint32_t hi;
            if (differential) {
                for (int s = 0; s < 2; ++s) base[s] = {Expand5(q5[s].r), Expand5(q5[s].g), Expand5(q5[s].b)};
                // dr & 7 stores -1 as 7, which Signed3 reverses, and 2u is the diff bit. Base plus
                // delta is q5[1], within 0..31, so the block cannot be taken for a T, H or planar
                // one.
                hi = static_cast<uint32_t>(q5[0].r) << 27 | static_cast<uint32_t>(dr & 7) << 24 |
                     static_cast<uint32_t>(q5[0].g) << 19 | static_cast<uint32_t>(dg & 7) << 16 |
                     static_cast<uint32_t>(q5[0].b) << 11 | static_cast<uint32_t>(db & 7) << 8 | 2u;
            } else {
                Rgb q4[2];
                for (int s = 0; s < 2; ++s) {
                    q4[s] = {Quant(avg[s].r, 15), Quant(avg[s].g, 15), Quant(avg[s].b, 15)};
                    base[s] = {Expand4(q4[s].r), Expand4(q4[s].g), Expand4(q4[s].b)};
                }
                hi = static_cast<uint32_t>(q4[0].r) << 28 | static_cast<uint32_t>(q4[1].r) << 24 |
                     static_cast<uint32_t>(q4[0].g) << 20 | static_cast<uint32_t>(q4[1].g) << 16 |
                     static_cast<uint32_t>(q4[0].b) << 12 | static_cast<uint32_t>(q4[1].b) << 8;
            }
            SubblockFit f0 = FitSubblock(sub[0], base[0]);
            if (f0.error >= best.error) continue;
            SubblockFit f1 = FitSubblock(sub[1], base[1]);
            if (f0.error + f1.error >= best.error) continue;
            hi |= static_cast<uint32_t>(f0.table) << 5 | static_cast<uint32_t>(f1.table) << 2 | static_cast<uint32_t>(flip);
            uint32_t lo = 0;
            PackIndices(f0, kSub[flip][0], lo);
            PackIndices(f1, kSub[flip][1], lo);
            best.error = f0.error + f1.error;
            best.bits = static_cast<uint64_t>(hi) << 32 | lo;
        }
    }
}

// Least-squares plane through one channel, quantised to bits (6 or 7): origin,
// value at x = 4 and value at y = 4.
void FitPlane(const int* v, int bits, int out[3]) {
    // The plane is fitted around the block's centre and then read at three points. For v = 10 * x
    // the mean is 15 and sx is 400, so the slope is 10, the origin 15 - 15 = 0 and the value at x
    // = 4 is 40.
    int sum = 0, sx = 0, sy = 0;
    for (int p = 0; p < 16; ++p) {
        int x2 = 2 * (p & 3) - 3, y2 = 2 * (p >> 2) - 3;  // twice the offset from the centre
        sum += v[p];
        sx += x2 * v[p];
        sy += y2 * v[p];
    }
    // The offsets' squares sum to 20 per axis, so the slope per pixel is sx / 40.
    const float mean = sum / 16.0f, bx = sx / 40.0f, by = sy / 40.0f;
    const float o = mean - 1.5f * bx - 1.5f * by;
    const float vals[3] = {o, o + 4 * bx, o + 4 * by};
    const int maxq = (1 << bits) - 1;
    for (int i = 0; i < 3; ++i) {
        int q = static_cast<int>(vals[i] * maxq / 255.0f + 0.5f);
        // The value at 4 can leave the byte range: a ramp of 0, 85, 170, 255 reaches 340, which is
        // step 84 at 6 bits and is held at 63.
        out[i] = std::clamp(q, 0, maxq);
    }
}

// Scores the plane with the expanded colours and DecodeColour's own formula, so a complete err is
// the decoded error; change one only with the other. A tie leaves the ETC1-style block in place.
void TryPlanar(const Rgb px[16], ColourResult& best) {
    int r[16], g[16], b[16];
    for (int p = 0; p < 16; ++p) r[p] = px[p].r, g[p] = px[p].g, b[p] = px[p].b;
    int pr[3], pg[3], pb[3];
    FitPlane(r, 6, pr);
    FitPlane(g, 7, pg);
    FitPlane(b, 6, pb);
    const int ro = Expand6(pr[0]), rh = Expand6(pr[1]), rv = Expand6(pr[2]);
    const int go = Expand7(pg[0]), gh = Expand7(pg[1]), gv = Expand7(pg[2]);
    const int bo = Expand6(pb[0]), bh = Expand6(pb[1]), bv = Expand6(pb[2]);
    int err = 0;
    for (int p = 0; p < 16 && err < best.error; ++p) {
        int x = p & 3, y = p >> 2;
        err += Sq(Clamp255((x * (rh - ro) + y * (rv - ro) + 4 * ro + 2) >> 2) - px[p].r) +
               Sq(Clamp255((x * (gh - go) + y * (gv - go) + 4 * go + 2) >> 2) - px[p].g) +
               Sq(Clamp255((x * (bh - bo) + y * (bv - bo) + 4 * bo + 2) >> 2) - px[p].b);
    }
    if (err >= best.error) return;
    uint64_t v = 0;
    auto set = [&v](uint64_t value, int shift) { v |= value << shift; };
    set(pr[0], 57);
    set(pg[0] >> 6, 56);
    set(pg[0] & 63, 49);
    set(pb[0] >> 5, 48);
    set(pb[0] >> 3 & 3, 43);
    set(pb[0] & 7, 39);
    set(pr[1] >> 1, 34);
    set(1, 33);
    set(pr[1] & 1, 32);
    set(pg[1], 25);
    set(pb[1], 19);
    set(pr[2], 13);
    set(pg[2], 6);
    set(pb[2], 0);
    // The free bits make red and green fit their differential range and blue overflow
    // it, which is how a decoder tells this mode.
    auto field = [&v](int shift, int width) { return static_cast<int>(v >> shift & ((1u << width) - 1)); };
    // Bit 63 tops the 5-bit red base and is still 0, so the base is 0..15 and only a sum below 0
    // can leave the range. Setting it adds 16: 2 - 4 = -2 becomes 18 - 4 = 14. Green gets the same
    // through bit 55.
    if (field(59, 4) + Signed3(static_cast<uint32_t>(field(56, 3))) < 0) set(1, 63);
    if (field(51, 4) + Signed3(static_cast<uint32_t>(field(48, 3))) < 0) set(1, 55);
    // With low parts 3 and 1, setting the top three base bits gives 31 + 1 = 32, above the range.
    // With 1 and 2, setting the delta's sign bit gives 1 - 2 = -1, below it.
    if (field(43, 2) + field(40, 2) >= 4) set(7, 45);
    else set(1, 42);
    best.error = err;
    best.bits = v;
}

uint64_t EncodeAlpha(const Color32 px[16]) {
    int lo = 255, hi = 0;
    for (int p = 0; p < 16; ++p) lo = std::min<int>(lo, px[p].a), hi = std::max<int>(hi, px[p].a);
    uint64_t idxBits = 0;
    if (lo == hi) {
        // Table 13 holds a zero modifier (index 4): the value is exact.
        for (int p = 0; p < 16; ++p) idxBits |= uint64_t{4} << (45 - 3 * BitOf(p));
        return static_cast<uint64_t>(lo) << 56 | uint64_t{1} << 52 | uint64_t{13} << 48 | idxBits;
    }
    if (hi - lo <= 5) {
        // Table 13 with multiplier 1 reaches base - 3 .. base + 2 exactly.
        const int base = std::min(lo + 3, 255);
        constexpr int kIndexOf[6] = {2, 1, 0, 4, 5, 6};  // offsets -3 .. +2
        for (int p = 0; p < 16; ++p)
            idxBits |= static_cast<uint64_t>(kIndexOf[px[p].a - base + 3]) << (45 - 3 * BitOf(p));
        return static_cast<uint64_t>(base) << 56 | uint64_t{1} << 52 | uint64_t{13} << 48 | idxBits;
    }
    int bestErr = INT_MAX;
    uint64_t bestBits = 0;
    for (int t = 0; t < 16 && bestErr > 0; ++t) {
        const int* mod = kEacModifiers[t];
        const int tmin = mod[3], tmax = mod[7];
        // Estimates the multiplier that stretches the table's span over the alpha range. For
        // 0..255 and table 0 it is (255 + 14) / 29 = 9, and 8 and 10 are tried too. A multiplier
        // of 0 would flatten the block to base.
        int m0 = std::clamp((hi - lo + (tmax - tmin) / 2) / (tmax - tmin), 1, 15);
        for (int mult = std::max(1, m0 - 1); mult <= std::min(15, m0 + 1); ++mult) {
            // Centres the stretched table on the range: in that example (255 + 9 + 1) / 2 = 132 at
            // multiplier 9, which reaches -3 to 258 and clamps to 0 and 255.
            int base = std::clamp((lo + hi - (tmin + tmax) * mult + 1) / 2, 0, 255);
            int err = 0;
            uint64_t bits = 0;
            // Leaving early means err has reached bestErr, so the unfinished bits are never kept.
            for (int p = 0; p < 16 && err < bestErr; ++p) {
                // Indices 0..3 hold the table's negative modifiers, 4..7 the others.
                int best = INT_MAX, bi = 0;
                const int from = px[p].a < base ? 0 : 4;
                for (int i = from; i < from + 4; ++i) {
                    int e = Sq(Clamp255(base + mod[i] * mult) - px[p].a);
                    if (e < best) best = e, bi = i;
                }
                err += best;
                bits |= static_cast<uint64_t>(bi) << (45 - 3 * BitOf(p));
            }
            if (err < bestErr) {
                bestErr = err;
                bestBits = static_cast<uint64_t>(base) << 56 | static_cast<uint64_t>(mult) << 52 |
                           static_cast<uint64_t>(t) << 48 | bits;
            }
        }
    }
    return bestBits;
}

}  // namespace

void EncodeBlock(const Color32 pixels[16], uint8_t out[16], bool highQuality) {
    Rgb px[16];
    bool solid = true;
    for (int p = 0; p < 16; ++p) {
        px[p] = {pixels[p].r, pixels[p].g, pixels[p].b};
        solid = solid && pixels[p].r == pixels[0].r && pixels[p].g == pixels[0].g && pixels[p].b == pixels[0].b;
    }
    ColourResult best;
    TryEtc1Modes(px, highQuality, best);
    const uint64_t etc1 = best.bits;
    if (!solid && best.error > 0) TryPlanar(px, best);
    // Unchanged bits mean that no planar block took over; refining one would overwrite its
    // low-word colours with indices.
    if (best.bits == etc1) RefineEtc1Indices(best.bits, px);
    WriteBe64(EncodeAlpha(pixels), out);
    WriteBe64(best.bits, out + 8);
}

void DecodeBlock(const uint8_t in[16], Color32 pixels[16]) {
    DecodeAlpha(ReadBe64(in), pixels);
    DecodeColour(ReadBe64(in + 8), pixels);
}

// out needs 16 bytes per block, counting partial blocks as whole: 5 x 5 pixels make 2 x 2 blocks,
// 64 bytes. A zero width or height writes nothing.
void EncodeImage(const Color32* pixels, int w, int h, uint8_t* out, bool highQuality) {
    const int bw = (w + 3) / 4, bh = (h + 3) / 4;
    Color32 block[16];
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx) {
            for (int j = 0; j < 4; ++j) {
                // Blocks that cross the edge repeat the last row and column, so with w = 5 the
                // second block reads column 4 four times and the padding adds no new colours to
                // fit.
                const int y = std::min(by * 4 + j, h - 1);
                for (int i = 0; i < 4; ++i) block[j * 4 + i] = pixels[static_cast<size_t>(y) * w + std::min(bx * 4 + i, w - 1)];
            }
            EncodeBlock(block, out + (static_cast<size_t>(by) * bw + bx) * 16, highQuality);
        }
}

void DecodeImage(const uint8_t* blocks, int w, int h, Color32* pixels) {
    const int bw = (w + 3) / 4, bh = (h + 3) / 4;
    Color32 block[16];
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx) {
            DecodeBlock(blocks + (static_cast<size_t>(by) * bw + bx) * 16, block);
            // Drops the padding that EncodeImage added, so pixels needs just w * h entries.
            for (int j = 0; j < 4 && by * 4 + j < h; ++j)
                for (int i = 0; i < 4 && bx * 4 + i < w; ++i)
                    pixels[static_cast<size_t>(by * 4 + j) * w + bx * 4 + i] = block[j * 4 + i];
        }
}

}  // namespace engine::etc2
