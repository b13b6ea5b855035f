#pragma once
// The cut and bend shared by the curved UI components: every triangle of a flat
// mesh cut into horizontal strips of a fixed height, and every vertex shifted
// sideways by an amount growing with its distance from a reference line, so flat
// pieces follow a reel bent by its shader.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/canvas/UIVertex.h"
#include "platform/canvas/VertexHelper.h"
#include "platform/math/Vector3.h"

namespace Corvina::curve {

// Two points closer than this (squared distance) are one point; the reference
// counts as moved from this far.
inline constexpr float kCloseSq = 0.00001f * 0.00001f;

// A horizontal cut line and where it crosses one triangle (left to right).
struct StripLine {
    float y = 0;
    std::vector<engine::UIVertex> points;
};

// The strip height a component's pixelVertical allows: 3 or less is logged by
// the caller (warn true) and raised; 4 or less gives 4.
inline int StripHeight(int& pixelVertical, bool& warn) {
    warn = pixelVertical <= 3;
    if (pixelVertical <= 4) pixelVertical = 4;
    return pixelVertical;
}

inline float SqrDistance(const engine::Vector3& a, const engine::Vector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Adds the crossing of edge (a, b) with line (interp makes the vertex at t); a
// point within kCloseSq of the line's last one is dropped; one not right of the
// last point goes to the front.
template <class Interp>
void AddCrossing(StripLine& line, const engine::UIVertex& a, const engine::UIVertex& b, const Interp& interp) {
    // From the lower end up, so the two triangles sharing an edge get the very same point.
    const bool up = a.position.y < b.position.y;
    const engine::UIVertex& lo = up ? a : b;
    const engine::UIVertex& hi = up ? b : a;
    const float y = line.y, ly = lo.position.y, hy = hi.position.y;
    if (ly == hy) return;
    if (!(y >= ly && y <= hy)) return;
    const float t = (y - ly) / (hy - ly);
    engine::UIVertex v = interp(lo, hi, t);
    auto& pts = line.points;
    if (!pts.empty()) {
        if (SqrDistance(pts.back().position, v.position) < kCloseSq) return;
        if (v.position.x <= pts.back().position.x) {
            pts.insert(pts.begin(), v);
            return;
        }
    }
    pts.push_back(v);
}

// Cuts triangle (P, Q, R) into strips of height h, appending the triangles to out
// (three vertices each). newLine() hands out an empty line record that stays valid
// until the caller frees it; lines is scratch. Nothing is cut for a triangle with a
// non-finite height or once out holds the canvas mesh limit (the mesh is refused then).
template <class NewLine, class Interp>
void CutTriangle(const engine::UIVertex& P, const engine::UIVertex& Q, const engine::UIVertex& R, int h,
                 std::vector<StripLine*>& lines, const NewLine& newLine, const Interp& interp,
                 std::vector<engine::UIVertex>& out) {
    if (static_cast<int>(out.size()) >= engine::ui::VertexHelper::kMaxVertices) return;
    const float yP = P.position.y, yQ = Q.position.y, yR = R.position.y;
    const float hi = std::max({yP, yQ, yR}), lo = std::min({yP, yQ, yR});
    if (!std::isfinite(hi) || !std::isfinite(lo)) return;
    const float hf = static_cast<float>(h);
    const float top = std::ceil(hi / hf) * hf, bottom = std::floor(lo / hf) * hf;
    // More strips than the mesh limit could hold would be refused anyway.
    if ((top - bottom) / hf > static_cast<float>(engine::ui::VertexHelper::kMaxVertices)) return;
    lines.clear();
    auto make = [&](float y) {
        StripLine* l = newLine();
        l->y = y;
        l->points.clear();
        lines.push_back(l);
        return l;
    };
    const int steps = static_cast<int>((top - bottom) / hf);
    for (int k = 0; k <= steps; ++k) {
        const float y = top - static_cast<float>(k) * hf;
        if (y < bottom) break;
        if (y == yP || y == yQ || y == yR) continue;
        StripLine* l = make(y);
        AddCrossing(*l, P, Q, interp);
        AddCrossing(*l, P, R, interp);
        AddCrossing(*l, Q, R, interp);
    }
    const engine::UIVertex* corners[3][3] = {{&P, &Q, &R}, {&Q, &P, &R}, {&R, &P, &Q}};
    for (const auto& c : corners) {
        StripLine* l = make(c[0]->position.y);
        l->points.push_back(*c[0]);
        AddCrossing(*l, *c[1], *c[2], interp);
    }
    std::sort(lines.begin(), lines.end(), [](const StripLine* a, const StripLine* b) { return a->y > b->y; });
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const auto& U = lines[i]->points;
        const auto& L = lines[i + 1]->points;
        if (U.size() == 1 && L.size() == 2) {
            out.insert(out.end(), {U[0], L[1], L[0]});
        } else if (U.size() == 2 && L.size() == 1) {
            out.insert(out.end(), {U[0], U[1], L[0]});
        } else if (U.size() == 2 && L.size() == 2) {
            out.insert(out.end(), {U[0], L[1], L[0], L[1], U[0], U[1]});
        }
    }
}

// The bend of x for a vertex at y, with reference offset o.
inline float Bend(float x, float y, const engine::Vector3& o, int offsetX, int offsetY, float angle, float depth,
                  int angleFactor) {
    const float d = (y - o.y) - static_cast<float>(offsetY);
    float p = 1.0f;
    for (int i = 0; i < angleFactor; ++i) p *= d;
    p = std::fabs(p);
    return o.x + ((x - o.x) + angle * 0.0001f * p) * (1.0f - depth * 0.0000008f * p) + static_cast<float>(offsetX);
}

// A float bend parameter as the integer field it is stored in: truncated, NaN 0,
// held within ±1,000,000 canvas units (far beyond any screen).
inline int TruncOffset(float v) {
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp(v, -1.0e6f, 1.0e6f));
}

}  // namespace Corvina::curve
