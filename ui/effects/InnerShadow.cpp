/*
 * Prepares a graphic for the inner shadow shader along two paths. On a mesh rebuild, ModifyMesh
 * stores each triangle's UV bounds and turn flag in its vertices; on a material request,
 * GetModifiedMaterial makes a copy that SetParams fills from the settings. CanvasCheck enables the
 * extra UV channels on the canvas, and OnEnable marks both material and vertices dirty so that
 * both paths run again.
 */
#include "ui/effects/InnerShadow.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/VertexHelper.h"
#include "platform/core/GameObject.h"
#include "platform/render/Shader.h"

namespace Corvina {

using engine::Material;
using engine::UIVertex;
using engine::Vector2;

namespace {
constexpr float kRadToDeg = 57.29578f;
// One degree short of a quarter turn, so that rounding in a -90 difference cannot lose the flag.
constexpr float kTurnedBelow = -89.0f;
}  // namespace

// One scratch list shared by all instances to reuse its storage; its contents last only until the
// next ModifyMesh, which clears it.
std::vector<UIVertex>& InnerShadow::m_VetexList() {
    static std::vector<UIVertex> list;
    return list;
}

void InnerShadow::OnEnable() {
    BaseMeshEffect::OnEnable();
    if (engine::ui::Graphic* g = graphic()) {
        CanvasCheck();
        g->SetMaterialDirty();
        g->SetVerticesDirty();
    }
}

void InnerShadow::Start() { CanvasCheck(); }

void InnerShadow::CanvasCheck() {
    engine::ui::Graphic* g = graphic();
    engine::Canvas* c = g ? g->canvas() : nullptr;
    if (!c || c == _canvas.get()) return;
    _canvas = c;
    // ORed in so that channels already enabled on the canvas stay on.
    c->additionalShaderChannels |= engine::kShaderChannelTexCoord1 | engine::kShaderChannelTexCoord2;
}

std::shared_ptr<Material> InnerShadow::GetModifiedMaterial(std::shared_ptr<Material> baseMaterial) {
    if (!enabled() || !baseMaterial) return baseMaterial;
    auto m = Material::Copy(*baseMaterial);
    // A build without the shadow shader keeps drawing with the base shader.
    if (auto s = engine::Shader::Find(kShaderName)) m->set_shader(s);
    _mat = m;
    SetParams();
    return _mat;
}

void InnerShadow::SetParams() {
    // Before the first material exists the settings simply stay in the fields; GetModifiedMaterial
    // calls this again once it has a copy.
    if (!_mat) return;
    static const int color = engine::Shader::PropertyToID("_ShadowColor"), angle = engine::Shader::PropertyToID("_ShadowAngle"),
                     distance = engine::Shader::PropertyToID("_ShadowDistance"),
                     sampleA = engine::Shader::PropertyToID("_ShadowSampleA"),
                     sampleB = engine::Shader::PropertyToID("_ShadowSampleB"),
                     lenA = engine::Shader::PropertyToID("_ShadowSampleLenA"),
                     lenB = engine::Shader::PropertyToID("_ShadowSampleLenB");
    _mat->SetColor(color, m_ShadowColor);
    _mat->SetFloat(angle, m_Angle);
    _mat->SetFloat(distance, m_Distance);
    _mat->SetInt(sampleA, m_SampleA);
    _mat->SetInt(sampleB, m_SampleB);
    _mat->SetFloat(lenA, m_SampleLenA);
    _mat->SetFloat(lenB, m_SampleLenB);
}

void InnerShadow::OnDidApplyAnimationProperties() {
    BaseMeshEffect::OnDidApplyAnimationProperties();
    SetParams();
}

float InnerShadow::SignedAngle(Vector2 v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    if (len < 1e-15f) return 0.0f;
    // -v.x / len is the cosine of the angle to (-1, 0). The clamp keeps a ratio rounded just past
    // 1 from making acos return NaN.
    const float unsignedAngle = std::acos(std::clamp(-v.x / len, -1.0f, 1.0f)) * kRadToDeg;
    return v.y > 0 ? -unsignedAngle : unsignedAngle;
}

// Parity picks the edge's direction, so that both triangles of a quad (0 1 2 and 2 3 0) measure
// opposite sides the same way. Example: a position edge (0, -1) is at 90 degrees and a UV edge
// (-1, 0) at 0, so d is -90 and the flag 1; a UV edge (1, 0) is at 180, so d is 90 and the flag 0.
int InnerShadow::TurnedFlag(const UIVertex& a, const UIVertex& b, bool parity) {
    const UIVertex& from = parity ? a : b;
    const UIVertex& to = parity ? b : a;
    const Vector2 dPos(from.position.x - to.position.x, from.position.y - to.position.y);
    const Vector2 dUv(from.uv0.x - to.uv0.x, from.uv0.y - to.uv0.y);
    const float d = SignedAngle(dUv) - SignedAngle(dPos);
    return !(d > kTurnedBelow) ? 1 : 0;
}

void InnerShadow::ModifyMesh(engine::ui::VertexHelper& vh) {
    std::vector<UIVertex>& list = m_VetexList();
    list.clear();
    vh.GetUIVertexStream(list);
    bool parity = true;
    for (size_t i = 0; i + 2 < list.size(); i += 3, parity = !parity) {
        UIVertex *tri = &list[i];
        Vector2 uvMin(tri[0].uv0.x, tri[0].uv0.y), uvMax = uvMin;
        for (int k = 1; k < 3; ++k) {
            uvMin = Vector2(std::min(uvMin.x, tri[k].uv0.x), std::min(uvMin.y, tri[k].uv0.y));
            uvMax = Vector2(std::max(uvMax.x, tri[k].uv0.x), std::max(uvMax.y, tri[k].uv0.y));
        }
        const float flag = static_cast<float>(TurnedFlag(tri[0], tri[1], parity));
        for (int k = 0; k < 3; ++k) {
            // The flag sits in the whole part: a minimum of 0.25 is stored as 1.25 when turned.
            // The two can be told apart only while uvMin.x is at least 0 and below 1.
            tri[k].uv1 = engine::Vector4(uvMin.x + flag, uvMin.y, 0, 0);
            tri[k].uv2 = engine::Vector4(uvMax.x, uvMax.y, 0, 0);
        }
    }
    // Without the clear, the original vertices would remain beside the rewritten triangles.
    vh.Clear();
    vh.AddUIVertexTriangleStream(list);
}

// Overriding only the VertexHelper overload would hide this one from callers holding an
// InnerShadow.
void InnerShadow::ModifyMesh(engine::Mesh& mesh) { engine::ui::IMeshModifier::ModifyMesh(mesh); }

}  // namespace Corvina
