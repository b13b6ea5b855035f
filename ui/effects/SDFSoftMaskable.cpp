/*
 * Ties a graphic to the mask above it and keeps that graphic's masked material up to date. Awake
 * and each change of parent run FindMask, which moves the registration between masks. The first
 * material request made while there is a mask builds the masked copy and keeps it; Update then
 * sends placement, rotation, interaction and alpha to the material the graphic renders with. After
 * a change of mask these values follow the new mask at once, while the bound texture changes only
 * through SetRTSDF.
 */
#include "ui/effects/SDFSoftMaskable.h"

#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/GameObject.h"
#include "platform/render/Shader.h"
#include "ui/effects/SDFSoftMask.h"

namespace Corvina {

using engine::Material;

namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr const char* kDefaultMaskableShader = "UI/Default-SDFSoftMaskable";

// The ids are looked up together when PropertyIds first runs, and shared by all maskables.
struct Ids {
    int maskTex = engine::Shader::PropertyToID("_MaskTex");
    int dimension = engine::Shader::PropertyToID("_Dimension");
    int param = engine::Shader::PropertyToID("_Param");
    int alpha = engine::Shader::PropertyToID("_Alpha");
};
const Ids& PropertyIds() {
    static const Ids ids;
    return ids;
}

std::shared_ptr<engine::Texture> SharedTexture(engine::RenderTexture* rt) {
    // shared_from_this needs an object already owned by a shared_ptr, which holds because the mask
    // creates its texture with make_shared.
    return rt ? std::static_pointer_cast<engine::Texture>(rt->shared_from_this()) : nullptr;
}
}  // namespace

void SDFSoftMaskable::Awake() {
    _graphic = GetComponent<engine::ui::Graphic>();
    FindMask();
}

void SDFSoftMaskable::FindMask() {
    // Leaving the old mask first keeps a maskable out of two lists at once. If the search then
    // finds nothing, the handle stays null and the graphic draws with its base material.
    if (SDFSoftMask* old = _sdfSoftMask.get()) old->RemoveChild(this);
    _sdfSoftMask = nullptr;
    // The climb starts at the object itself, so a mask beside the maskable wins over one on a
    // parent. Disabled masks are passed over and the search goes on upwards.
    for (engine::GameObject* go = gameObject(); go; go = go->parent()) {
        SDFSoftMask* found = nullptr;
        for (SDFSoftMask* m : go->GetComponents<SDFSoftMask>())
            if (m->isActiveAndEnabled()) {
                found = m;
                break;
            }
        if (found) {
            _sdfSoftMask = found;
            found->AddChild(this);
            return;
        }
    }
}

std::shared_ptr<Material> SDFSoftMaskable::GetModifiedMaterial(std::shared_ptr<Material> baseMaterial) {
    SDFSoftMask* mask = _sdfSoftMask.get();
    if (!mask) return baseMaterial;
    // This comes after the mask check, so a graphic that loses its mask gets its base material
    // back, and one that finds a mask again gets the same masked copy.
    if (_material) return _material;
    if (!baseMaterial) return baseMaterial;
    auto m = Material::Copy(*baseMaterial);
    const std::string current = m->shader() ? m->shader()->name : std::string();
    // A base shader "UI/Default" leads to "Hidden/UI/Default (SDFSoftMaskable)". A result named as
    // the internal error shader counts as not found, just like null. If the fallback is missing
    // too, the copy keeps its base shader.
    auto variant = engine::Shader::Find("Hidden/" + current + " (SDFSoftMaskable)");
    if (!variant || variant->name.find("InternalErrorShader") != std::string::npos)
        variant = engine::Shader::Find(kDefaultMaskableShader);
    if (variant) m->set_shader(variant);
    m->SetTexture(PropertyIds().maskTex, SharedTexture(mask->texSDF()));
    _material = m;
    return _material;
}

void SDFSoftMaskable::SetRTSDF() {
    if (!_material) return;
    SDFSoftMask* mask = _sdfSoftMask.get();
    _material->SetTexture(PropertyIds().maskTex, SharedTexture(mask ? mask->texSDF() : nullptr));
}

void SDFSoftMaskable::Update() { TransferParameters(); }

void SDFSoftMaskable::TransferParameters() {
    engine::ui::Graphic* g = _graphic.get();
    SDFSoftMask* mask = _sdfSoftMask.get();
    if (!g || !mask) return;
    std::shared_ptr<Material> mat = g->materialForRendering();
    engine::RectTransform* maskRt = mask->rectTransform();
    engine::RectTransform* rt = g->rectTransform();
    if (!mat || !maskRt || !rt) return;
    const engine::Rect maskRect = maskRt->rect();
    // A mask without area places nothing: no division by its zero size.
    if (maskRect.width == 0 || maskRect.height == 0) return;
    const engine::Rect rect = rt->rect();
    const engine::Vector2 pivot = rt->pivot(), maskPivot = maskRt->pivot();
    // The right-hand matrix applies first: from the graphic's local space to world space, then
    // into the mask's local space.
    const engine::Matrix4x4 m = maskRt->worldToLocalMatrix() * rt->localToWorldMatrix();
    // Seen from the pivot, the lower-left corner lies at minus pivot times size: (-20, -10) for a
    // centred 40 x 20 rect.
    const engine::Vector3 corner = m.MultiplyPoint3x4(engine::Vector3(-pivot.x * rect.width, -pivot.y * rect.height, 0));
    const Ids& ids = PropertyIds();
    mat->SetVector(ids.dimension, engine::Vector4(rect.width * rt->localScale.x, rect.height * rt->localScale.y,
                                                  maskRect.width, maskRect.height));
    // x and y are the corner as fractions of the mask's rect, the same mapping as
    // SDFSoftMask::GetUVDimension; z is the rotation in radians and w the interaction, 1 for
    // outside.
    mat->SetVector(ids.param, engine::Vector4(corner.x / maskRect.width + maskPivot.x, corner.y / maskRect.height + maskPivot.y,
                                              rt->localEulerAngles().z * kDegToRad,
                                              m_MaskInteraction == MaskInteraction::VisibleOutside ? 1.0f : 0.0f));
    mat->SetFloat(ids.alpha, mask->m_Alpha);
}

void SDFSoftMaskable::OnTransformParentChanged() { FindMask(); }

void SDFSoftMaskable::OnDestroy() {
    if (SDFSoftMask* m = _sdfSoftMask.get()) m->RemoveChild(this);
    _sdfSoftMask = nullptr;
}

}  // namespace Corvina
