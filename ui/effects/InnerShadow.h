#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/canvas/BaseMeshEffect.h"
#include "platform/canvas/UIVertex.h"
#include "platform/math/Color.h"

#include "platform/canvas/Canvas.h"

namespace Corvina {

// Inner shadow: a mesh effect that writes each triangle's UV bounds into UV1 and
// UV2 (UV1.x + 1 for a triangle stored turned in its atlas) and draws its graphic
// with a copy of the material on "Custom/UI/InnerShadow" carrying the shadow
// settings. It turns the canvas's UV1 and UV2 channels on. Main thread only.
class InnerShadow : public engine::ui::BaseMeshEffect, public engine::ui::IMaterialModifier {
public:
    engine::Color m_ShadowColor{0, 0, 0, 0};
    float m_Angle = 0.0f;
    float m_Distance = 0.0f;
    int32_t m_SampleA = 1;
    int32_t m_SampleB = 1;
    float m_SampleLenA = 0.06f;
    float m_SampleLenB = 0.5f;

    static constexpr const char* kShaderName = "Custom/UI/InnerShadow";

    // While disabled the base material; else a new copy on the shadow shader (the
    // previous copy is let go), with the settings written.
    std::shared_ptr<engine::Material> GetModifiedMaterial(std::shared_ptr<engine::Material> baseMaterial) override;
    // The settings into the last copy, when there is one.
    void SetParams();
    // The material last made (null before the first enabled request).
    const std::shared_ptr<engine::Material>& material() const { return _mat; }

    // Runs on every rebuild, enabled or not. The stream must hold whole triangles.
    void ModifyMesh(engine::ui::VertexHelper& vh) override;
    void ModifyMesh(engine::Mesh& mesh) override;

    // The flag of a triangle A, B, C at stream parity (1 for the first triangle):
    // 1 when its UV axes are turned a quarter against its position axes.
    static int TurnedFlag(const engine::UIVertex& a, const engine::UIVertex& b, bool parity);
    // The signed angle in degrees from (-1, 0) to v (0 for |v| < 1e-15; negative when v.y > 0).
    static float SignedAngle(engine::Vector2 v);

    void OnEnable() override;
    void Start() override;
    void OnDidApplyAnimationProperties() override;

private:
    void CanvasCheck();

    std::shared_ptr<engine::Material> _mat;
    engine::Handle<engine::Canvas> _canvas;
    static std::vector<engine::UIVertex>& m_VetexList();
};

}  // namespace Corvina
