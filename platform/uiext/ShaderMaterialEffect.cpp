/*
 * Gives a graphic a material made from the effect's own shader at start, then lets the subclass
 * fill in its values through OnMaterialMade. The crop setters may run before that: they keep the
 * value, and OnMaterialMade writes it once the material exists.
 */
#include "platform/uiext/ShaderMaterialEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/Graphic.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/uiext/ShaderSource.h"

namespace engine::ui::extensions {

Graphic* ShaderMaterialEffect::graphic() const { return GetComponent<Graphic>(); }

void ShaderMaterialEffect::Start() {
    Graphic* g = graphic();
    if (!g) {
        Debug::LogError("Please attach component to a Graphical UI component");
        return;
    }
    Material* current = g->assignedMaterial();
    // A material under another name counts as the graphic's own; material_ then stays null.
    if (current && current->name != "Default UI Material") return;
    material_ = std::make_shared<Material>(ShaderSource::Load(shaderPath()));
    g->set_material(material_);
    OnMaterialMade(*material_);
}

namespace {
// NaN and infinities become 1 (no crop); 7 is clamped to 1.
float Fraction(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }
}  // namespace

void UIImageCrop::SetXCrop(float v) {
    XCrop = Fraction(v);
    if (auto& m = effectMaterial()) m->SetFloat("_XCrop", XCrop);
}

void UIImageCrop::SetYCrop(float v) {
    YCrop = Fraction(v);
    if (auto& m = effectMaterial()) m->SetFloat("_YCrop", YCrop);
}

void UIImageCrop::OnMaterialMade(Material& m) {
    m.SetFloat("_XCrop", XCrop);
    m.SetFloat("_YCrop", YCrop);
}

}  // namespace engine::ui::extensions
