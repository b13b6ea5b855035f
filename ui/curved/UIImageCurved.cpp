/*
 * Keeps a bent mesh per image and sends it to the renderer in UpdateGeometry, which calls Populate
 * for the cached stages and then lets modifiers edit a scratch copy. Three flags drive Populate in
 * order: redoing the base triangles marks the strips, redoing the strips marks the bend, and each
 * stage clears its own flag. The property setters only raise a flag, so the graphic must also be
 * marked dirty before a change shows. The static lists and helpers serve all instances, one
 * rebuild at a time.
 */
#include "ui/curved/UIImageCurved.h"

#include <cmath>

#include "platform/canvas/CanvasRenderer.h"
#include "platform/canvas/MeshModifier.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/VertexHelper.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "ui/curved/CurveReference.h"

namespace Corvina {

using engine::UIVertex;
using engine::ui::VertexHelper;

namespace {
// Line records shared by every curved image: 10 reserved, at most 10000 kept.
engine::ObjectPool<std::unique_ptr<curve::StripLine>>& s_TmpLinePool() {
    static engine::ObjectPool<std::unique_ptr<curve::StripLine>> pool(
        [] { return std::make_unique<curve::StripLine>(); }, {}, [](auto& l) { l->points.clear(); }, {}, 10, 10000);
    return pool;
}
// The records taken during one cutting pass, and the records of the triangle being cut.
std::vector<std::unique_ptr<curve::StripLine>>& s_TmpVertexInLines() {
    static std::vector<std::unique_ptr<curve::StripLine>> taken;
    return taken;
}
std::vector<curve::StripLine*>& s_TmpLineList() {
    static std::vector<curve::StripLine*> l;
    return l;
}
// The canvas system's vertex store for the image's own mesh, and the copy modifiers edit.
VertexHelper& SharedStore() {
    static VertexHelper vh;
    return vh;
}
VertexHelper& ModifierScratch() {
    static VertexHelper vh;
    return vh;
}

// Position (all three) and the first two UV0 values; the rest as the default vertex.
UIVertex LerpPositionUV(const UIVertex& a, const UIVertex& b, float t) {
    // Colour needs no blending here, since Populate gives the whole mesh one colour.
    UIVertex v = UIVertex::simpleVert();
    v.position = {a.position.x + (b.position.x - a.position.x) * t, a.position.y + (b.position.y - a.position.y) * t,
                  a.position.z + (b.position.z - a.position.z) * t};
    v.uv0 = {a.uv0.x + (b.uv0.x - a.uv0.x) * t, a.uv0.y + (b.uv0.y - a.uv0.y) * t, 0, 0};
    return v;
}

// Sums the squared differences of the four channels on a 0..1 scale. One byte step in a single
// channel gives (1/255)^2, about 0.000015.
float SqrColorDistance(engine::Color32 a, const engine::Color& b) {
    const float d[4] = {a.r / 255.0f - b.r, a.g / 255.0f - b.g, a.b / 255.0f - b.b, a.a / 255.0f - b.a};
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + d[3] * d[3];
}
}  // namespace

UIImageCurved::UIImageCurved() { useLegacyMeshGeneration = false; }
UIImageCurved::~UIImageCurved() = default;

void UIImageCurved::set_PixelVertical(int v) {
    // The strip stage marks the bend itself, so one flag is enough. The value is checked only when
    // the strips are cut: a 3 reads back as 3 until then and as 4 afterwards.
    pixelVertical = v;
    _updateSubDivisionVertices = true;
}
void UIImageCurved::set_OffsetX(int v) {
    offsetX = v;
    _updateCurvedMesh = true;
}
void UIImageCurved::set_OffsetY(int v) {
    offsetY = v;
    _updateCurvedMesh = true;
}
void UIImageCurved::set_Angle(float v) {
    angle = v;
    _updateCurvedMesh = true;
}
void UIImageCurved::set_Depth(float v) {
    _depth = v;
    _updateCurvedMesh = true;
}
void UIImageCurved::set_AngleFactor(int v) {
    angleFactor = v;
    _updateCurvedMesh = true;
}
// Takes the reference alone; unlike SetParentTransform it neither reads a bend from it nor asks
// for a rebuild.
void UIImageCurved::set_ParentTrans(engine::Transform* t) {
    _ParentTrans = t;
    _updateCurvedMesh = true;
}

void UIImageCurved::Refresh() {
    if (auto* image = GetComponent<engine::ui::Image>()) image->SetVerticesDirty();
}

void UIImageCurved::SetParentTransform(engine::Transform* trans) {
    _updateCurvedMesh = true;
    _ParentTrans = trans;
    curve::BendFields b;
    // The fields are written directly, since the flag raised above already covers all five.
    if (trans && curve::ReadSkeletonBend(*trans, b)) {
        offsetX = b.offsetX;
        offsetY = b.offsetY;
        angle = b.angle;
        _depth = b.depth;
        angleFactor = b.angleFactor;
    }
    Refresh();
}

void UIImageCurved::OnRectTransformDimensionsChange() {
    if (!gameObject() || !gameObject()->activeInHierarchy()) return;
    SetVerticesDirty();
    SetLayoutDirty();
    // The image's own triangles depend on the size of its rectangle, so the chain has to run again
    // from the first stage.
    _updateBaseVertices = true;
}

void UIImageCurved::Populate(VertexHelper& s) {
    if (_updateBaseVertices) {
        Image::OnPopulateMesh(s);
        s.GetUIVertexStream(_baseVertices);
        _updateBaseVertices = false;
        _updateSubDivisionVertices = true;
    }
    if (_updateSubDivisionVertices) {
        _subDivisionVertices.clear();
        bool warn = false;
        const int h = curve::StripHeight(pixelVertical, warn);
        if (warn) engine::Debug::LogWarning("pixelVertical is too small, reset to 4", this);
        auto& pool = s_TmpLinePool();
        auto& taken = s_TmpVertexInLines();
        // The taken list owns the records while the cutter holds raw pointers to them. Those
        // pointers survive growth of the list, because only the unique_ptrs move, not the records.
        auto newLine = [&] {
            taken.push_back(pool.Get());
            return taken.back().get();
        };
        for (size_t i = 0; i + 2 < _baseVertices.size(); i += 3)
            curve::CutTriangle(_baseVertices[i], _baseVertices[i + 1], _baseVertices[i + 2], h, s_TmpLineList(), newLine,
                               LerpPositionUV, _subDivisionVertices);
        // Records go back to the pool only after the last triangle is cut; the clear then removes
        // the emptied pointers.
        for (auto& line : taken) pool.Release(std::move(line));
        taken.clear();
        _updateSubDivisionVertices = false;
        _updateCurvedMesh = true;
    }
    bool moved = false;
    if (engine::Transform* ref = _ParentTrans.get()) {
        const engine::Vector3 q = curve::PositionInParentSpace(*this, *ref);
        // The comparison is with the last position taken, not the last one seen, so a slow drift
        // of tiny steps adds up until it passes the threshold.
        if (curve::SqrDistance(q, parentPos) >= curve::kCloseSq) {
            parentPos = q;
            moved = true;
        }
    }
    const engine::Vector3 o = parentPos - transform()->localPosition;
    // This catches moves of the image itself and direct writes to parentPos, neither of which
    // raises a flag. With the reference at y 10, an image going from y 0 to y 4 changes the offset
    // from 10 to 6.
    if (curve::SqrDistance(o, parentOffset) >= curve::kCloseSq) {
        parentOffset = o;
        moved = true;
    }
    if (moved) _updateCurvedMesh = true;
    if (_updateCurvedMesh) {
        const size_t n = _subDivisionVertices.size();
        if (n != store_.positions.size()) {
            store_.indices.resize(n);
            store_.uv0.resize(n);
            for (size_t i = 0; i < n; ++i) {
                store_.indices[i] = static_cast<int>(i);
                store_.uv0[i] = _subDivisionVertices[i].uv0;
            }
        }
        store_.positions.resize(n);
        // A negative exponent would put a zero distance at infinity: it bends as 0.
        const int factor = angleFactor < 0 ? 0 : angleFactor;
        // Each bend starts from the flat strips, never from the previous result, so repeated bends
        // do not add up. With angle 1000, factor 2, no depth and no offsets, a vertex 20 from the
        // reference line moves by 1000 * 0.0001 * 400 = 40.
        for (size_t i = 0; i < n; ++i) {
            engine::Vector3 p = _subDivisionVertices[i].position;
            p.x = curve::Bend(p.x, p.y, parentOffset, offsetX, offsetY, angle, _depth, factor);
            store_.positions[i] = p;
        }
        _updateCurvedMesh = false;
    }
    const engine::Color c = color();
    // Checked on every call, whether or not the bend ran. Comparing the first colour is enough
    // because one colour fills the list, and a changed vertex count makes the sizes differ and
    // forces a refill.
    if (!store_.colors.empty() && store_.colors.size() == store_.indices.size() &&
        SqrColorDistance(store_.colors[0], c) < curve::kCloseSq)
        return;
    store_.colors.assign(store_.positions.size(), color32());
}

void UIImageCurved::UpdateGeometry() {
    VertexHelper& shared = SharedStore();
    const engine::Rect r = GetPixelAdjustedRect();
    if (rectTransform() && r.width >= 0.0f && r.height >= 0.0f) Populate(shared);
    else shared.Clear();
    // Modifiers get a copy: the kept bend stays as it is for the next rebuild.
    VertexHelper& vh = ModifierScratch();
    vh.Clear();
    const size_t n = store_.positions.size();
    for (size_t i = 0; i < n; ++i)
        vh.AddVert(store_.positions[i], i < store_.colors.size() ? store_.colors[i] : color32(), store_.uv0[i]);
    for (size_t i = 0; i + 2 < store_.indices.size(); i += 3)
        vh.AddTriangle(store_.indices[i], store_.indices[i + 1], store_.indices[i + 2]);
    // Modifiers run in component order, each working on what the one before it left; components
    // already due for destruction are passed over.
    for (auto& comp : gameObject()->components())
        if (!comp->IsDestroyRequested())
            if (auto* m = dynamic_cast<engine::ui::IMeshModifier*>(comp.get())) m->ModifyMesh(vh);
    vh.FillMesh(canvasRenderer()->meshForUpdate());
}

}  // namespace Corvina
