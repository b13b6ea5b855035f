/*
 * Bends a graphic's mesh inside ModifyMesh: it takes the triangles out of the vertex helper, cuts
 * them into strips, shifts the x of each resulting vertex and puts the list back. The static lists
 * serve all instances, one rebuild at a time. Writing the public fields has no effect until the
 * graphic's vertices are marked dirty, which Refresh does and SetParentTransform does through it.
 */
#include "ui/curved/UICurve2DItem.h"

#include <cmath>
#include <deque>

#include "platform/canvas/Graphic.h"
#include "platform/canvas/VertexHelper.h"
#include "platform/core/Debug.h"
#include "platform/math/Color.h"
#include "ui/curved/CurveReference.h"
#include "ui/curved/CurveStrips.h"

namespace Corvina {

using engine::UIVertex;

namespace {
// The input and output triangle lists and the line records of one rebuild.
std::vector<UIVertex>& s_tmpInputList() {
    static std::vector<UIVertex> l;
    return l;
}
std::vector<UIVertex>& s_tmpOutputList() {
    static std::vector<UIVertex> l;
    return l;
}
std::vector<curve::StripLine*>& s_tmpLineList() {
    static std::vector<curve::StripLine*> l;
    return l;
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }
engine::Vector3 Lerp(const engine::Vector3& a, const engine::Vector3& b, float t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}
engine::Vector4 Lerp(const engine::Vector4& a, const engine::Vector4& b, float t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t), Lerp(a.w, b.w, t)};
}

// Every attribute interpolated; the colour through 0..1 values back to bytes.
UIVertex LerpAll(const UIVertex& a, const UIVertex& b, float t) {
    UIVertex v;
    v.position = Lerp(a.position, b.position, t);
    v.normal = Lerp(a.normal, b.normal, t);
    v.tangent = Lerp(a.tangent, b.tangent, t);
    v.uv0 = Lerp(a.uv0, b.uv0, t);
    v.uv1 = Lerp(a.uv1, b.uv1, t);
    v.uv2 = Lerp(a.uv2, b.uv2, t);
    v.uv3 = Lerp(a.uv3, b.uv3, t);
    auto ch = [t](uint8_t x, uint8_t y) { return Lerp(x / 255.0f, y / 255.0f, t); };
    v.color = static_cast<engine::Color32>(engine::Color{ch(a.color.r, b.color.r), ch(a.color.g, b.color.g),
                                                         ch(a.color.b, b.color.b), ch(a.color.a, b.color.a)});
    return v;
}
}  // namespace

void UICurve2DItem::Refresh() {
    if (engine::ui::Graphic* g = graphic()) g->SetVerticesDirty();
}

void UICurve2DItem::SetParentTransform(engine::Transform* trans) {
    _parentTrans = trans;
    curve::BendFields b;
    // The reference is replaced in any case; with a null trans or no bend to read, the five bend
    // fields stay as they are.
    if (trans && curve::ReadSkeletonBend(*trans, b)) {
        offsetX = b.offsetX;
        offsetY = b.offsetY;
        angle = b.angle;
        depth = b.depth;
        angleFactor = b.angleFactor;
    }
    Refresh();
}

void UICurve2DItem::ModifyMesh(engine::ui::VertexHelper& vh) {
    if (!IsActive()) return;
    auto& in = s_tmpInputList();
    auto& out = s_tmpOutputList();
    in.clear();
    out.clear();
    vh.GetUIVertexStream(in);
    bool warn = false;
    const int h = curve::StripHeight(pixelVertical, warn);
    if (warn) engine::Debug::LogWarning("pixelVertical is too small, reset to 4", this);
    // Line records made fresh for each rebuild, kept until its strips are read.
    std::deque<curve::StripLine> fresh;
    // The cutter works with raw pointers to these records. A deque keeps them valid while more are
    // added at its end; a growing vector would move them.
    auto newLine = [&fresh] { return &fresh.emplace_back(); };
    for (size_t i = 0; i + 2 < in.size(); i += 3) {
        curve::CutTriangle(in[i], in[i + 1], in[i + 2], h, s_tmpLineList(), newLine, LerpAll, out);
        fresh.clear();
    }
    // The limit is written back to the public field: 9 reads as 6 after a rebuild, and 0 or -2 as
    // 1.
    if (angleFactor > 6) angleFactor = 6;
    if (angleFactor <= 0) angleFactor = 1;
    // Without a live reference, parentPos keeps the value set by hand or by an earlier rebuild.
    if (engine::Transform* ref = _parentTrans.get()) parentPos = curve::PositionInParentSpace(*this, *ref);
    // Vertices are relative to this object, parentPos to its parent. A reference at y 50 and an
    // item at y 20 give an offset of 30.
    const engine::Vector3 o = parentPos - transform()->localPosition;
    for (UIVertex& v : out)
        v.position.x = curve::Bend(v.position.x, v.position.y, o, offsetX, offsetY, angle, depth, angleFactor);
    vh.Clear();
    vh.AddUIVertexTriangleStream(out);
}

}  // namespace Corvina
