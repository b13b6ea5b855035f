#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/canvas/MeshModifier.h"
#include "platform/core/Behaviour.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector2Int.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"

#include "platform/canvas/Graphic.h"
#include "platform/canvas/RectTransform.h"

namespace Corvina {

class SDFSoftMaskable;

// A soft mask from a signed distance field: on the first read of texSDF it renders
// its graphic's main texture once through the built-in generator material
// "SDFSoftMask/SDFGenerator" into a small R8 render texture, and keeps the
// maskables registered under it. As its graphic's material modifier it switches
// the graphic's own colour output by showMaskGraphic. Main thread only.
class SDFSoftMask : public engine::Behaviour, public engine::ui::IMaterialModifier {
public:
    enum class DesamplingRate : int32_t { None = 0, x1 = 1, x2 = 2, x4 = 3, x8 = 4, x16 = 5 };

    bool m_ShowMaskGraphic = true;
    DesamplingRate m_DesamplingRate = DesamplingRate::x8;
    int32_t m_Softness = 40;
    float m_Alpha = 1.0f;

    // Smallest and largest side of a reduced render texture.
    static constexpr engine::Vector2Int s_minMaxSize{16, 256};
    static const char* const kGeneratorPath;  // "SDFSoftMask/SDFGenerator"

    // The render texture size for a main texture of width x height at rate (each
    // reduced side clamped to s_minMaxSize).
    static engine::Vector2Int TextureSize(int width, int height, DesamplingRate rate);

    bool showMaskGraphic() const { return m_ShowMaskGraphic; }
    // Stores a different value and marks the graphic's material dirty.
    void set_showMaskGraphic(bool show);
    // The distance-field texture, made and rendered on first use; null while the
    // mask has no graphic or its graphic no main texture.
    engine::RenderTexture* texSDF();
    // Registers a maskable once; removing one not registered does nothing.
    void AddChild(SDFSoftMaskable* maskable);
    void RemoveChild(SDFSoftMaskable* maskable);
    // The registered maskables still alive.
    std::vector<SDFSoftMaskable*> children() const;

    // A copy of the first base material, kept, with "_ColorMask" 255 or 0.
    std::shared_ptr<engine::Material> GetModifiedMaterial(std::shared_ptr<engine::Material> baseMaterial) override;
    // A point of the mask's local space as fractions of its rect (the pivot for a
    // rect without width or height along that axis).
    engine::Vector2 GetUVDimension(engine::Vector2 point) const;

    engine::RectTransform* rectTransform() const { return _rectTransform.get(); }

    void Awake() override;
    // Lets go of the render texture once the graphic is gone.
    void Update() override;
    void OnDestroy() override;

private:
    void ReleaseTexture();

    std::shared_ptr<engine::RenderTexture> _rt_SDF;
    std::shared_ptr<engine::Material> _mat;
    engine::Handle<engine::RectTransform> _rectTransform;
    engine::Handle<engine::ui::Graphic> _graphic;
    std::vector<engine::Handle<SDFSoftMaskable>> _sdfSoftMaskableList;
    bool _isRTSDFNeedReGen = true;
    bool _isSDFTexNeedUpdate = true;
};

}  // namespace Corvina
