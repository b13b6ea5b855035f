/*
 * Turns the graphic's main texture into a mask texture on demand and keeps the list of maskables
 * that read it. texSDF works in two steps, each behind its own flag: it first allocates a render
 * texture sized by TextureSize, then blits the main texture through one generator material. Both
 * flags start true and are cleared after use, so a later change of rate or softness does not reach
 * the texture. Apart from that, GetModifiedMaterial switches the colour output of the mask's own
 * graphic. The texture is let go when the component is destroyed or its graphic is gone.
 */
#include "ui/effects/SDFSoftMask.h"
#include "ui/effects/SDFSoftMaskable.h"

#include <algorithm>

#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/render/Graphics.h"
#include "platform/render/Shader.h"

namespace Corvina {

using engine::Material;
using engine::RenderTexture;

const char* const SDFSoftMask::kGeneratorPath = "SDFSoftMask/SDFGenerator";

namespace {
int ColorMaskId() {
    static const int id = engine::Shader::PropertyToID("_ColorMask");
    return id;
}
int ParamId() {
    static const int id = engine::Shader::PropertyToID("_Param");
    return id;
}
// Loaded from the built-in resources on first use; looked for again while missing.
std::shared_ptr<Material>& Generator() {
    static std::shared_ptr<Material> s_sdfGenerator;
    if (!s_sdfGenerator) s_sdfGenerator = engine::Resources::Load<Material>(SDFSoftMask::kGeneratorPath);
    return s_sdfGenerator;
}
}  // namespace

engine::Vector2Int SDFSoftMask::TextureSize(int w, int h, DesamplingRate rate) {
    int k = 1;
    switch (rate) {
        case DesamplingRate::None:
        case DesamplingRate::x1: return {w, h};
        case DesamplingRate::x2: k = 2; break;
        case DesamplingRate::x4: k = 4; break;
        case DesamplingRate::x8: k = 8; break;
        case DesamplingRate::x16: k = 16; break;
        default: return {w, h};
    }
    // Each side is divided as a whole number and clamped on its own; x of s_minMaxSize is the
    // lower limit and y the upper. 100 x 40 at x8 gives 12 x 5, raised to 16 x 16, while 2048 x
    // 512 at x4 gives 512 x 128, cut to 256 x 128, so the aspect ratio can change. The full-size
    // rates return earlier and are never clamped.
    return {std::clamp(w / k, s_minMaxSize.x, s_minMaxSize.y), std::clamp(h / k, s_minMaxSize.x, s_minMaxSize.y)};
}

void SDFSoftMask::Awake() {
    _rectTransform = engine::RectTransform::From(transform());
    _graphic = GetComponent<engine::ui::Graphic>();
    _sdfSoftMaskableList.clear();
}

void SDFSoftMask::set_showMaskGraphic(bool show) {
    if (m_ShowMaskGraphic == show) return;
    m_ShowMaskGraphic = show;
    // The new "_ColorMask" value is not written here but in GetModifiedMaterial, when the graphic
    // next builds its material.
    if (auto* g = _graphic.get()) g->SetMaterialDirty();
}

RenderTexture* SDFSoftMask::texSDF() {
    engine::ui::Graphic* g = _graphic.get();
    if (!g) {
        ReleaseTexture();
        return nullptr;
    }
    // The flag is cleared only after the texture exists, so a graphic that has no main texture yet
    // is tried again on the next call.
    if (_isRTSDFNeedReGen) {
        std::shared_ptr<engine::Texture> main = g->mainTexture();
        // Without a shape there is nothing to measure: no texture, nothing masked.
        if (!main) return nullptr;
        const engine::Vector2Int size = TextureSize(main->width(), main->height(), m_DesamplingRate);
        _rt_SDF = std::make_shared<RenderTexture>(size.x, size.y, 0, engine::GraphicsFormat::R8_UNorm);
        _rt_SDF->name = "SDFSoftMask";
        _rt_SDF->filterMode = engine::FilterMode::Trilinear;
        _isRTSDFNeedReGen = false;
    }
    if (!_rt_SDF) return nullptr;
    if (_isSDFTexNeedUpdate) {
        if (auto& gen = Generator()) {
            // All masks share this one generator material, so the values must be set right before
            // the blit, or it would render with those of the mask that used it last.
            gen->SetVector(ParamId(), engine::Vector4(static_cast<float>(m_Softness), m_Alpha, 0, 0));
            if (std::shared_ptr<engine::Texture> main = g->mainTexture())
                engine::Graphics::Blit(main.get(), _rt_SDF.get(), gen.get());
        }
        _isSDFTexNeedUpdate = false;
    }
    return _rt_SDF.get();
}

void SDFSoftMask::AddChild(SDFSoftMaskable* m) {
    if (!m) return;
    for (auto& h : _sdfSoftMaskableList)
        if (h.get() == m) return;
    _sdfSoftMaskableList.emplace_back(m);
}

void SDFSoftMask::RemoveChild(SDFSoftMaskable* m) {
    // Handles whose maskable has died are swept out on the same pass; until then children() skips
    // them.
    std::erase_if(_sdfSoftMaskableList, [m](const auto& h) { return !h || h.get() == m; });
}

std::vector<SDFSoftMaskable*> SDFSoftMask::children() const {
    std::vector<SDFSoftMaskable*> out;
    for (auto& h : _sdfSoftMaskableList)
        if (auto* m = h.get()) out.push_back(m);
    return out;
}

std::shared_ptr<Material> SDFSoftMask::GetModifiedMaterial(std::shared_ptr<Material> baseMaterial) {
    if (!_mat && baseMaterial) _mat = Material::Copy(*baseMaterial);
    if (!_mat) return baseMaterial;
    _mat->SetInt(ColorMaskId(), m_ShowMaskGraphic ? 255 : 0);
    return _mat;
}

engine::Vector2 SDFSoftMask::GetUVDimension(engine::Vector2 point) const {
    engine::RectTransform* rt = _rectTransform.get();
    if (!rt) return {};
    const engine::Rect r = rt->rect();
    const engine::Vector2 pivot = rt->pivot();
    // Local points are measured from the pivot, so adding it moves the origin to the rect's
    // lower-left corner. In a 200 x 100 rect with a centred pivot, (100, -25) gives (0.5 + 0.5,
    // -0.25 + 0.5) = (1, 0.25).
    return {r.width != 0 ? point.x / r.width + pivot.x : pivot.x, r.height != 0 ? point.y / r.height + pivot.y : pivot.y};
}

void SDFSoftMask::Update() {
    if (_rt_SDF && !_graphic) ReleaseTexture();
}

void SDFSoftMask::OnDestroy() { ReleaseTexture(); }

void SDFSoftMask::ReleaseTexture() {
    if (!_rt_SDF) return;
    _rt_SDF->Release();
    engine::Object::DestroyImmediate(_rt_SDF.get());
    _rt_SDF.reset();
}

}  // namespace Corvina
