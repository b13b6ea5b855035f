/*
 * Bends a graphic's mesh between a bottom and a top curve held by child objects. ReportSet has to
 * make the curves before a curved rebuild, since without them each vertex lands on the origin. In
 * a rebuild ModifyMesh takes the triangle stream, has Tessellate split it finely enough to follow
 * a bend, and maps each vertex through GetBCurveSandwichSpacePoint. A curve's refresh callback
 * marks the graphic's vertices dirty, and a resize first moves the control points to their stored
 * ratios. All instances share one static stream, so rebuilds must not overlap.
 */
#include "platform/uiext/CUIGraphic.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/VertexHelper.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace engine::ui::extensions {

namespace {
// The vertex count grows with the square of the parts: 64 per side makes 4096 triangles, or 12288
// vertices, from one.
constexpr int kMaxParts = 64;  // per triangle side, whatever the resolution asks

// Packed channels (the same bits at all three corners) survive untouched.
float Mix(float a, float b, float c, float wa, float wb, float wc) {
    // Bits are compared because a packed value may happen to be a NaN, which is unequal to itself
    // and would not survive the arithmetic below.
    if (std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b) && std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(c))
        return a;
    return a * wa + b * wb + c * wc;
}
Vector3 Mix(const Vector3& a, const Vector3& b, const Vector3& c, float wa, float wb, float wc) {
    return {Mix(a.x, b.x, c.x, wa, wb, wc), Mix(a.y, b.y, c.y, wa, wb, wc), Mix(a.z, b.z, c.z, wa, wb, wc)};
}
Vector4 Mix(const Vector4& a, const Vector4& b, const Vector4& c, float wa, float wb, float wc) {
    return {Mix(a.x, b.x, c.x, wa, wb, wc), Mix(a.y, b.y, c.y, wa, wb, wc), Mix(a.z, b.z, c.z, wa, wb, wc),
            Mix(a.w, b.w, c.w, wa, wb, wc)};
}
uint8_t Mix(uint8_t a, uint8_t b, uint8_t c, float wa, float wb, float wc) {
    if (a == b && a == c) return a;
    // The clamp catches sums that float rounding pushes out of the byte range before the cast.
    return static_cast<uint8_t>(std::clamp(std::nearbyint(a * wa + b * wb + c * wc), 0.0f, 255.0f));
}
// The weights are expected to sum to 1. Normals and tangents are blended like the other channels
// and are not normalised again.
UIVertex Mix(const UIVertex& a, const UIVertex& b, const UIVertex& c, float wa, float wb, float wc) {
    UIVertex v;
    v.position = Mix(a.position, b.position, c.position, wa, wb, wc);
    v.normal = Mix(a.normal, b.normal, c.normal, wa, wb, wc);
    v.tangent = Mix(a.tangent, b.tangent, c.tangent, wa, wb, wc);
    v.color = Color32{Mix(a.color.r, b.color.r, c.color.r, wa, wb, wc), Mix(a.color.g, b.color.g, c.color.g, wa, wb, wc),
                      Mix(a.color.b, b.color.b, c.color.b, wa, wb, wc), Mix(a.color.a, b.color.a, c.color.a, wa, wb, wc)};
    v.uv0 = Mix(a.uv0, b.uv0, c.uv0, wa, wb, wc);
    v.uv1 = Mix(a.uv1, b.uv1, c.uv1, wa, wb, wc);
    v.uv2 = Mix(a.uv2, b.uv2, c.uv2, wa, wb, wc);
    v.uv3 = Mix(a.uv3, b.uv3, c.uv3, wa, wb, wc);
    return v;
}

// Callers divide by both sides, so zero, infinite and NaN sizes are refused; negative sizes pass.
bool HasArea(const Rect& r) { return r.width != 0.0f && r.height != 0.0f && std::isfinite(r.width) && std::isfinite(r.height); }
}  // namespace

CUIGraphic::CUIGraphic() { lastVertexList.reserve(4); }

// The contents last only until the next ModifyMesh of any instance.
std::vector<UIVertex>& CUIGraphic::SharedStream() {
    static std::vector<UIVertex> stream;
    return stream;
}

RectTransform* CUIGraphic::rectTransform() const { return RectTransform::From(transform()); }

Vector3 CUIGraphic::GetBCurveSandwichSpacePoint(float xTime, float yTime) const {
    CUIBezierCurve* bottom = refCurves.size() > 0 ? refCurves[0].get() : nullptr;
    CUIBezierCurve* top = refCurves.size() > 1 ? refCurves[1].get() : nullptr;
    if (!bottom || !top) return Vector3{};
    // The mix is linear and yTime is not clamped, so points outside the rect extrapolate. With
    // bottom y -25 and top y 25, yTime 0.75 gives 12.5.
    return top->GetPoint(xTime) * yTime + bottom->GetPoint(xTime) * (1.0f - yTime);
}

CUIBezierCurve* CUIGraphic::CreateCurve(const char* name) {
    GameObject* go = CreateUIObject(name, gameObject());
    Transform* t = go->transform();
    // An identity local transform makes the curve's space match the graphic's, so control points
    // can serve as vertex positions without conversion.
    t->localPosition = Vector3{};
    t->localRotation = Quaternion::identity();
    t->localScale = Vector3{1, 1, 1};
    return go->AddComponent<CUIBezierCurve>();
}

// The curves get their points first, because the ratio lists are sized from them. names must hold
// at least count entries.
void CUIGraphic::ReportSetCurves(const char* const* names, int count) {
    if (static_cast<int>(refCurves.size()) != count) refCurves.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (!refCurves[static_cast<size_t>(i)]) refCurves[static_cast<size_t>(i)] = Handle<CUIBezierCurve>(CreateCurve(names[i]));
        refCurves[static_cast<size_t>(i)]->ReportSet();
    }
    // A wrong count is taken as a first set-up: the curves are laid on the rect's edges and the
    // ratios are then read from them, in that order. When the count matches, points already edited
    // stay as they are.
    if (refCurvesControlRatioPoints.size() != static_cast<size_t>(count)) {
        refCurvesControlRatioPoints.assign(static_cast<size_t>(count), {});
        for (int i = 0; i < count; ++i)
            refCurvesControlRatioPoints[static_cast<size_t>(i)].resize(refCurves[static_cast<size_t>(i)]->controlPoints.size());
        FixTextToRectTrans();
        UpdateCurveControlPointRatios();
        Refresh();
    }
    // The callback keeps a handle and tests it on each call instead of capturing this, so a curve
    // refreshed after the handle has gone null does nothing.
    Handle<CUIGraphic> self(this);
    for (auto& c : refCurves)
        if (c) c->OnRefresh = [self] {
            if (CUIGraphic* g = self.get()) g->Refresh();
        };
}

void CUIGraphic::ReportSet() {
    static const char* const kNames[] = {"BottomRefCurve", "TopRefCurve"};
    ReportSetCurves(kNames, 2);
}

void CUIGraphic::FixTextToRectTrans() {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    const float w = r.width, h = r.height;
    const Vector2 pivot = rt->pivot();
    for (size_t i = 0; i < refCurves.size() && i < 2; ++i) {
        CUIBezierCurve* c = refCurves[i].get();
        if (!c || c->controlPoints.size() < CUIBezierCurve::kPointCount) continue;
        const float y = (i == 0 ? 0.0f : h) - h * pivot.y;
        // Even thirds make x linear in t, so an untouched curve maps vertices back to where they
        // were. A width of 90 with a centred pivot gives -45, -15, 15, 45.
        for (int j = 0; j < CUIBezierCurve::kPointCount; ++j)
            c->controlPoints[static_cast<size_t>(j)] = Vector3(w * static_cast<float>(j) / 3.0f - w * pivot.x, y, 0.0f);
    }
}

void CUIGraphic::UpdateCurveControlPointRatios() {
    RectTransform* rt = rectTransform();
    // Besides avoiding a division by zero, returning here keeps the last usable ratios while the
    // rect is collapsed.
    if (!rt || !HasArea(rt->rect())) return;
    const Rect r = rt->rect();
    const Vector2 pivot = rt->pivot();
    refCurvesControlRatioPoints.resize(refCurves.size());
    for (size_t i = 0; i < refCurves.size(); ++i) {
        CUIBezierCurve* c = refCurves[i].get();
        if (!c) continue;
        auto& ratios = refCurvesControlRatioPoints[i];
        ratios.resize(c->controlPoints.size());
        for (size_t j = 0; j < ratios.size(); ++j) {
            const Vector3& p = c->controlPoints[j];
            // With width 100 and pivot 0.5, x = -50 becomes 0 and x = 50 becomes 1. z has no rect
            // side to relate to and stays in units.
            ratios[j] = Vector3(p.x / r.width + pivot.x, p.y / r.height + pivot.y, p.z);
        }
    }
}

// The inverse of UpdateCurveControlPointRatios. Points moved since the ratios were last taken are
// overwritten. The ratios themselves are not changed, so a rect that shrinks to nothing and grows
// again gets its shape back.
void CUIGraphic::UpdateCurveControlPointPositions() {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    const Vector2 pivot = rt->pivot();
    for (size_t i = 0; i < refCurves.size() && i < refCurvesControlRatioPoints.size(); ++i) {
        CUIBezierCurve* c = refCurves[i].get();
        if (!c) continue;
        const auto& ratios = refCurvesControlRatioPoints[i];
        for (size_t j = 0; j < ratios.size() && j < c->controlPoints.size(); ++j)
            c->controlPoints[j] = Vector3(ratios[j].x * r.width - r.width * pivot.x,
                                          ratios[j].y * r.height - r.height * pivot.y, ratios[j].z);
    }
}

void CUIGraphic::Refresh() {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void CUIGraphic::OnRectTransformDimensionsChange() {
    if (!gameObject() || !gameObject()->activeInHierarchy()) return;
    needModifyVertices = true;
    // The points move before the refresh so that the new mesh is bent by curves fitting the new
    // rect.
    if (isLockWithRatio) UpdateCurveControlPointPositions();
    Refresh();
}

void CUIGraphic::Tessellate(std::vector<UIVertex>& stream, float resolution, const Rect& rect) {
    if (!HasArea(rect) || stream.size() < 3) return;
    std::vector<UIVertex> in;
    // The input moves to a local list because the output is written to stream while a, b and c
    // still refer to the old vertices.
    in.swap(stream);
    stream.reserve(in.size());
    const size_t limit = VertexHelper::kMaxVertices - 1;
    const size_t triangles = in.size() / 3;
    for (size_t t = 0; t < triangles; ++t) {
        const UIVertex &a = in[3 * t], &b = in[3 * t + 1], &c = in[3 * t + 2];
        // Length of an edge as a fraction of the rect, by its larger axis: 50 across a width of
        // 100 is 0.5, which at resolution 5 asks for ceil(2.5) = 3 parts.
        auto span = [&](const UIVertex& p, const UIVertex& q) {
            return std::max(std::fabs(p.position.x - q.position.x) / std::fabs(rect.width),
                            std::fabs(p.position.y - q.position.y) / std::fabs(rect.height));
        };
        const float longest = std::max({span(a, b), span(b, c), span(c, a)});
        const float want = std::ceil(longest * resolution);
        // The cap is applied while the value is still a float, since converting a huge one to int
        // is undefined. Zero, negative and non-finite requests give one part.
        int n = std::isfinite(want) && want > 1.0f ? static_cast<int>(std::min(want, static_cast<float>(kMaxParts))) : 1;
        // What is left of the vertex budget goes to the triangles still to come, one each at least.
        const size_t reserveRest = 3 * (triangles - t - 1);
        while (n > 1 && stream.size() + 3 * static_cast<size_t>(n) * n + reserveRest > limit) --n;
        if (n == 1) {
            stream.push_back(a), stream.push_back(b), stream.push_back(c);
            continue;
        }
        const float step = 1.0f / static_cast<float>(n);
        // i counts steps towards b and j towards c; i + j must not exceed n, or the weight of a
        // turns negative.
        auto at = [&](int i, int j) {
            const float wb = static_cast<float>(i) * step, wc = static_cast<float>(j) * step;
            return Mix(a, b, c, 1.0f - wb - wc, wb, wc);
        };
        // Each cell gives one triangle, and a second, inverted one unless it ends its row: for n =
        // 3 that is 6 + 3 = 9. Both keep the winding of a, b, c.
        for (int j = 0; j < n; ++j)
            for (int i = 0; i + j < n; ++i) {
                stream.push_back(at(i, j)), stream.push_back(at(i + 1, j)), stream.push_back(at(i, j + 1));
                if (i + j < n - 1)
                    stream.push_back(at(i + 1, j)), stream.push_back(at(i + 1, j + 1)), stream.push_back(at(i, j + 1));
            }
    }
}

void CUIGraphic::ModifyMesh(VertexHelper& vh) {
    if (!IsActive()) return;
    RectTransform* rt = rectTransform();
    const Rect r = rt ? rt->rect() : Rect{};
    if (!HasArea(r)) {
        vh.Clear();
        return;
    }
    std::vector<UIVertex>& stream = SharedStream();
    vh.GetUIVertexStream(stream);
    Tessellate(stream, resolution, r);
    if (isCurved)
        for (UIVertex& v : stream) {
            // r.x and r.y are the rect's lower corner relative to the pivot: with r.x = -50 and
            // width 100, x = 25 gives 0.75.
            const float xTime = (v.position.x - r.x) / r.width;
            const float yTime = (v.position.y - r.y) / r.height;
            // The whole position is replaced, so depth comes from the curves and the vertex's own
            // z is lost.
            v.position = GetBCurveSandwichSpacePoint(xTime, yTime);
        }
    // The colour has to be read before Clear empties the mesh. An empty mesh leaves lastColor as
    // it was.
    if (vh.currentVertCount() > 0) {
        UIVertex first;
        vh.PopulateUIVertex(first, 0);
        needUpdateColor = needUpdateColor || !(first.color == lastColor);
        lastColor = first.color;
    }
    vh.Clear();
    vh.AddUIVertexTriangleStreamPIUV0(&stream);
    vh.AddColors(lastColor, static_cast<int>(stream.size()));
}

}  // namespace engine::ui::extensions
