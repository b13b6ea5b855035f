#pragma once
#include <memory>
#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"
#include "ui/graphics/SpriteGraphicBase.h"

namespace Corvina {

// A canvas graphic whose particles the delivered shader simulates: the mesh is
// m_ParticleCount (1..100) quads stacked over the sprite's drawing rectangle, each
// tagged with its number in UV0.z and its matrix slot in UV0.w; the emitter settings
// reach the shader as material properties and keywords, and the graphic's
// local-to-root-canvas matrix as "TransLocalToCanvasLocal" (own material, the
// default) or through a slot of ShaderPSHelper's global array (shared material,
// m_InstMat false). Nothing is simulated on the CPU. Main thread only.
class ShaderParticleSystem : public SpriteGraphicBase {
public:
    ShaderParticleSystem();
    ~ShaderParticleSystem() override;

    // Serialized emitter settings (editor values), in order.
    std::shared_ptr<engine::Texture2D> m_LifetimeT2D;  // data texture, in the alpha-texture slot
    engine::Vector2 m_StartLifetime, m_StartSpeed, m_StartSize, m_StartRotation;
    engine::Color m_StartColor0{0, 0, 0, 0}, m_StartColor1{0, 0, 0, 0};
    float m_RateOverTime = 0;
    std::string m_ShapeType;
    engine::Vector4 m_ShapeParam0, m_ShapeParam1, m_ScaleR;
    std::string m_VelocityOverLifetimeType;
    engine::Vector3 m_LinearVelocity0, m_LinearVelocity1;
    float m_SpeedModifier = 0, m_LimitSpeed = 0, m_Dampen = 0, m_Drag = 0;
    std::string m_ColorOverLifetimeType;
    float m_IndexInTexColor = -1;
    std::string m_SizeOverLifetimeType;
    engine::Vector4 m_SizeOverLifetime;
    std::string m_RotationOverLifetimeType;
    engine::Vector4 m_RotationOverLifetime;
    std::string m_TextureSheetAnimationTimeMode;
    engine::Vector2 m_Tiles;
    float m_IndexInTexFrameOverTime = 0, m_StartFrame = 0, m_Cycles = 0;
    int32_t m_ParticleCount = 1;  // held within 1..100 at each mesh rebuild
    std::shared_ptr<engine::Material> _RealMaterial;  // the material drawn with: own copy or the shared one
    bool m_InstMat = true;
    int32_t m_IndexInArray = -1;  // slot in the global matrix array, -1 without one

    static constexpr int kMaxParticles = 100;

    // Applies the material mode: own copy with this graphic's keywords, or the
    // shared material and a slot. Nothing without an assigned material.
    void UpdateMatReal();
    // _RealMaterial when present, else the sprite graphic fallback.
    std::shared_ptr<engine::Material> material() const override;
    // Stores a different material, applies the material mode, requests a material rebuild.
    void set_material(std::shared_ptr<engine::Material> m) override;

    SpriteAtlasTracking& atlasTracking() const override;
    static SpriteAtlasTracking& Tracking();

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

protected:
    void OnPopulateMesh(engine::ui::VertexHelper& vh) override;
    // Nothing without _RealMaterial; else the base update, the properties, the alpha slot.
    void UpdateMaterial() override;

private:
    void UploadProperties(engine::Material& m) const;
    bool ownCopy_ = false;  // _RealMaterial is this graphic's copy
};

}  // namespace Corvina
