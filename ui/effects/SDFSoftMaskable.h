#pragma once
#include <cstdint>
#include <memory>

#include "platform/canvas/MeshModifier.h"
#include "platform/core/Behaviour.h"
#include "ui/effects/SDFSoftMask.h"

#include "platform/canvas/Graphic.h"

namespace Corvina {

// A graphic masked by the nearest active SDFSoftMask above it (or on its object):
// it draws with a mask-aware variant of its shader bound to the mask's texture and
// every frame tells that material where the graphic lies inside the mask
// ("_Dimension", "_Param", "_Alpha"). Main thread only.
class SDFSoftMaskable : public engine::Behaviour, public engine::ui::IMaterialModifier {
public:
    enum class MaskInteraction : int32_t { VisibleInside = 0, VisibleOutside = 1 };

    MaskInteraction m_MaskInteraction = MaskInteraction::VisibleInside;

    // Without a mask the base material; else the material made on the first
    // request (shader "Hidden/{0} (SDFSoftMaskable)" for the base shader {0}, or
    // "UI/Default-SDFSoftMaskable" when there is none), kept from then on.
    std::shared_ptr<engine::Material> GetModifiedMaterial(std::shared_ptr<engine::Material> baseMaterial) override;
    // Binds the mask's current texture again (once the material exists).
    void SetRTSDF();
    // The mask registered with, or null.
    SDFSoftMask* mask() const { return _sdfSoftMask.get(); }
    // Unregisters, then registers with the nearest active and enabled mask.
    void FindMask();

    void Awake() override;
    void Update() override;
    void OnTransformParentChanged() override;
    void OnDestroy() override;

private:
    // The per-frame values for the shader.
    void TransferParameters();

    engine::Handle<SDFSoftMask> _sdfSoftMask;
    engine::Handle<engine::ui::Graphic> _graphic;
    std::shared_ptr<engine::Material> _material;
};

}  // namespace Corvina
