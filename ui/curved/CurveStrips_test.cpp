#include "ui/curved/CurveStrips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <random>
#include <set>

namespace Corvina::curve {
namespace {

using engine::UIVertex;

UIVertex At(float x, float y) {
    UIVertex v;
    v.position = {x, y, 0};
    v.uv0 = {x / 100, y / 100, 0, 0};
    return v;
}

UIVertex Lerp(const UIVertex& a, const UIVertex& b, float t) {
    UIVertex v;
    v.position = {a.position.x + (b.position.x - a.position.x) * t, a.position.y + (b.position.y - a.position.y) * t, 0};
    v.uv0 = {a.uv0.x + (b.uv0.x - a.uv0.x) * t, a.uv0.y + (b.uv0.y - a.uv0.y) * t, 0, 0};
    return v;
}

// Twice the signed area: negative for the canvas quads' clockwise order.
double Cross(const UIVertex& a, const UIVertex& b, const UIVertex& c) {
    return (double(b.position.x) - a.position.x) * (double(c.position.y) - a.position.y) -
           (double(b.position.y) - a.position.y) * (double(c.position.x) - a.position.x);
}

std::vector<UIVertex> Cut(const std::vector<UIVertex>& tris, int h) {
    std::vector<UIVertex> out;
    std::vector<StripLine*> lines;
    std::deque<StripLine> store;
    auto newLine = [&] { return &store.emplace_back(); };
    for (size_t i = 0; i + 2 < tris.size(); i += 3) CutTriangle(tris[i], tris[i + 1], tris[i + 2], h, lines, newLine, Lerp, out);
    return out;
}

// The image's two triangles over (x0, y0)..(x1, y1), as the canvas lays out a quad.
std::vector<UIVertex> Rect(float x0, float y0, float x1, float y1) {
    const UIVertex bl = At(x0, y0), tl = At(x0, y1), tr = At(x1, y1), br = At(x1, y0);
    return {bl, tl, tr, tr, br, bl};
}

TEST(CurveStripsTest, GoldenCutOfARectangle) {
    const struct {
        float y0, y1;
    } cases[] = {{0, 100}, {5, 95}};
    for (const auto& c : cases) {
        const auto out = Cut(Rect(0, c.y0, 40, c.y1), 10);
        // Per input triangle: one at its pointed end, two per other strip (nine strips
        // either way: lines beyond the corners hold nothing), two of zero area at the flat end.
        ASSERT_EQ(out.size(), 2u * 21 * 3) << c.y0;
        int flat = 0;
        for (size_t i = 0; i < out.size(); i += 3) flat += Cross(out[i], out[i + 1], out[i + 2]) == 0.0;
        EXPECT_EQ(flat, 4) << c.y0;
        // First triangle: the top strip of the upper-left triangle, after the flat end's two.
        EXPECT_EQ(out[6].position, (engine::Vector3{0, c.y1, 0}));
        EXPECT_EQ(out[7].position.y, 90.0f);
    }
}

TEST(CurveStripsTest, CutsKeepAreaStripsAndOrientation) {
    std::mt19937 rng(110);
    std::uniform_real_distribution<float> coord(-300.0f, 300.0f);
    for (int round = 0; round < 300; ++round) {
        UIVertex p = At(coord(rng), coord(rng)), q = At(coord(rng), coord(rng)), r = At(coord(rng), coord(rng));
        if (round % 5 == 0) q.position.y = p.position.y;                              // a flat edge
        if (round % 7 == 0) r.position.y = std::round(r.position.y / 10.0f) * 10.0f;  // a corner on a line
        if (Cross(p, q, r) > 0) std::swap(q, r);                                       // clockwise, as canvas quads
        const int h = 4 + round % 20;
        const auto out = Cut({p, q, r}, h);
        double area = 0;
        for (size_t i = 0; i < out.size(); i += 3) {
            const double a = Cross(out[i], out[i + 1], out[i + 2]);
            EXPECT_LE(a, 0.05) << "round " << round << ": every piece keeps the clockwise order (slivers within rounding)";
            area += a;
            const float lo = std::min({out[i].position.y, out[i + 1].position.y, out[i + 2].position.y});
            const float hi = std::max({out[i].position.y, out[i + 1].position.y, out[i + 2].position.y});
            const float strip = std::floor(lo / h + 1e-4f) * h;
            EXPECT_LE(hi, strip + h + 1e-3f) << "round " << round << ": inside one strip";
        }
        const double whole = Cross(p, q, r);
        EXPECT_NEAR(area, whole, std::max(1e-3, std::fabs(whole) * 1e-4)) << "round " << round;
        // A quad's two triangles share the diagonal U0-L1: (U0, L1, L0) then (L1, U0, U1).
        for (size_t i = 0; i + 5 < out.size(); i += 3)
            if (out[i + 3].position == out[i + 1].position && out[i + 4].position == out[i].position)
                EXPECT_NE(out[i + 5].position, out[i + 2].position);
    }
}

TEST(CurveStripsTest, SharedEdgesAreCutAtTheSamePoints) {
    const auto quad = Rect(0, 0, 37, 83);
    // The points each triangle puts on the rectangle's diagonal (strictly inside it).
    auto diagonal = [](const std::vector<UIVertex>& out) {
        std::set<std::pair<float, float>> pts;
        for (const auto& v : out)
            if (v.position.x > 0 && v.position.x < 37) pts.insert({v.position.x, v.position.y});
        return pts;
    };
    const auto upper = diagonal(Cut({quad[0], quad[1], quad[2]}, 10));
    const auto lower = diagonal(Cut({quad[3], quad[4], quad[5]}, 10));
    EXPECT_EQ(upper.size(), 8u) << "y = 10 .. 80";
    EXPECT_EQ(upper, lower) << "no gap along the shared edge";
}

TEST(CurveStripsTest, BendAndStripHeight) {
    const struct {
        float x, y;
        int offsetX, offsetY;
        float angle, depth;
        int factor;
        float expected;
    } bends[] = {
        {10, 20, 0, 0, 1000, 0, 2, 50},      // 10 + 1000 * 0.0001 * 400
        {10, 20, 0, 0, 1000, 1000, 2, 34},   // times 1 - 1000 * 0.0000008 * 400
        {10, -20, 0, 0, 1000, 1000, 2, 34},  // symmetric about the reference line
        {10, -20, 0, 0, 10, 0, 3, 18},       // an odd power, taken absolutely
        {10, 20, 5, 20, 1000, 1000, 2, 15},  // on the reference line: offsetX only
        {10, 20, 5, 0, 0, 0, 4, 15},         // no angle, no depth: offsetX only
        {10, 20, 0, 0, 1000, 0, 0, 10.1f},   // exponent 0: a uniform shift
    };
    for (const auto& b : bends)
        EXPECT_NEAR(Bend(b.x, b.y, {0, 0, 0}, b.offsetX, b.offsetY, b.angle, b.depth, b.factor), b.expected, 1e-4f)
            << b.x << "," << b.y << " factor " << b.factor;
    EXPECT_FLOAT_EQ(Bend(7, 40, {3, 30, 0}, 0, 0, 1000, 0, 2), 17.0f);  // 10 above the reference: 7 + 0.1 * 100

    const struct {
        int in, out;
        bool warn;
    } heights[] = {{3, 4, true}, {-8, 4, true}, {4, 4, false}, {5, 5, false}};
    for (const auto& c : heights) {
        int v = c.in;
        bool warn = false;
        EXPECT_EQ(StripHeight(v, warn), c.out);
        EXPECT_EQ(v, c.out) << "written back";
        EXPECT_EQ(warn, c.warn) << c.in;
    }
    EXPECT_EQ(TruncOffset(-3.7f), -3);
    EXPECT_EQ(TruncOffset(1e20f), 1000000);
    EXPECT_EQ(TruncOffset(std::nanf("")), 0);
}

TEST(CurveStripsTest, HugeOrBrokenTrianglesCutNothing) {
    EXPECT_TRUE(Cut({At(0, 0), At(0, 1e9f), At(5, 0)}, 4).empty()) << "beyond the mesh limit";
    EXPECT_TRUE(Cut({At(0, 0), At(0, INFINITY), At(5, 0)}, 4).empty());
    EXPECT_TRUE(Cut({At(0, 0), At(0, NAN), At(5, 0)}, 4).empty());
}

}  // namespace
}  // namespace Corvina::curve
