#pragma once
#include <memory>

#include "platform/math/Vector4.h"
#include "platform/render/Material.h"
#include "ui/skeleton/SkeletonCurve.h"

namespace Corvina {

// A skeleton graphic bent by the shader delivered with its art: the vertices stay as
// they are; the graphic draws with a copy of its material (made when the canvas asks
// for the material) and writes the bend parameters into it every frame. Base: an
// animator-driven skeleton graphic; the derived class calls StepRectSize and
// UpdateMaterialParam after its per-frame step. The curved reel images read angle,
// horOffset, verOffset, depth2D and angleFactor.
template <class Base>
class ShaderCurveSkeletonBend : public Base {
public:
    float angle = 0.0f;      // degrees of arc the rect's height is wrapped over
    float horOffset = 0.0f;  // "_OffsetX"
    float verOffset = 0.0f;  // "_OffsetY"
    float depth2D = 0.0f;    // depth of the bend ("_Depth2D")
    int angleFactor = 2;     // exponent of the bend profile ("_AngleFactor" when the material has it)
    float radius = 0.0f;     // cylinder radius in canvas units
    engine::Vector2 savedRectSize{0.0f, 0.0f};
    engine::Handle<engine::RectTransform> m_rectTransform;
    std::shared_ptr<engine::Material> _usedMaterial;  // the copy drawn with; replaced on every material rebuild

    // H / ((angle / 360) × 2π) with H the rect height now; 0 when angle is 0.
    float GetCyllinderRadiusInCanvasSpace() {
        return skeletoncurve::CylinderRadius(skeletoncurve::RectHeight(*this, m_rectTransform), angle);
    }
    void UpdateUsedParam() { radius = GetCyllinderRadiusInCanvasSpace(); }

    // Writes the bend into _usedMaterial; nothing before the first material rebuild.
    void UpdateMaterialParam() {
        engine::Material* m = _usedMaterial.get();
        if (!m) return;
        m->SetFloat("_Angle", angle);
        m->SetFloat("_Radius", radius);
        m->SetFloat("_OffsetX", horOffset);
        m->SetFloat("_OffsetY", verOffset);
        m->SetFloat("_SizeX", savedRectSize.x);
        m->SetFloat("_SizeY", savedRectSize.y);
        m->SetFloat("_Depth2D", depth2D);
        if (m->HasProperty("_AngleFactor")) m->SetFloat("_AngleFactor", static_cast<float>(angleFactor));
        const engine::Vector3 p = this->transform()->position();
        m->SetVector("_TransformWorldPos", engine::Vector4(p.x, p.y, p.z, 1.0f));
    }

    // The material the canvas draws with: a new copy of the base one carrying the
    // bend (the previous copy is released), with the radius for the rect height now.
    std::shared_ptr<engine::Material> materialForRendering() const override {
        auto* self = const_cast<ShaderCurveSkeletonBend*>(this);
        std::shared_ptr<engine::Material> base = Base::materialForRendering();
        self->radius = skeletoncurve::CylinderRadius(skeletoncurve::RectHeight(*this, self->m_rectTransform), angle);
        self->_usedMaterial = base ? engine::Material::Copy(*base) : nullptr;
        self->UpdateMaterialParam();
        return _usedMaterial;
    }

    void OnDestroy() override {
        _usedMaterial.reset();
        Base::OnDestroy();
    }

protected:
    void StepRectSize() { skeletoncurve::StepRectSize(*this, m_rectTransform, savedRectSize); }
};

}  // namespace Corvina
