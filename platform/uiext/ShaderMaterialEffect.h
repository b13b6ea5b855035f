#pragma once
#include <memory>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/render/Material.h"

namespace engine::ui {
class Graphic;
}

namespace engine::ui::extensions {

// Base of the package's image effects that draw their graphic with a shader of
// their own: at start a new material of the shader at shaderPath() (from
// ShaderSource; without one the material has no usable shader) goes to the
// graphic when it has no material or the default UI material ("Default UI
// Material"). Without a graphic the engine error "Please attach component to a
// Graphical UI component" is written instead.
class ShaderMaterialEffect : public Behaviour {
public:
    // The project path of the effect's shader.
    virtual std::string shaderPath() const = 0;
    void Start() override;
    // The material made at start (null before, or when the graphic kept its own).
    const std::shared_ptr<Material>& effectMaterial() const { return material_; }

protected:
    // Runs once the material is on the graphic (crop values, mask settings).
    virtual void OnMaterialMade(Material&) {}
    Graphic* graphic() const;

private:
    std::shared_ptr<Material> material_;
};

// The additive, linear dodge, multiply, screen and soft additive blend image
// effects: a shader each, nothing else.
class UIAdditiveEffect : public ShaderMaterialEffect {
public:
    std::string shaderPath() const override { return "Assets/CommonAssests/Shader/UIAdditive.shader"; }
};
class UILinearDodgeEffect : public ShaderMaterialEffect {
public:
    std::string shaderPath() const override { return "Assets/CommonAssests/Shader/UILinearDodge.shader"; }
};
class UIMultiplyEffect : public ShaderMaterialEffect {
public:
    std::string shaderPath() const override { return "Assets/CommonAssests/Shader/UIMultiply.shader"; }
};
class UIScreenEffect : public ShaderMaterialEffect {
public:
    std::string shaderPath() const override { return "Assets/CommonAssests/Shader/UIScreen.shader"; }
};
class UISoftAdditiveEffect : public ShaderMaterialEffect {
public:
    std::string shaderPath() const override { return "Assets/CommonAssests/Shader/UISoftAdditive.shader"; }
};

// Crops its image in the shader: XCrop and YCrop (0..1, the kept fraction from
// the left and from the bottom) go to "_XCrop" and "_YCrop" of its material.
class UIImageCrop : public ShaderMaterialEffect {
public:
    std::string shaderPath() const override { return "Assets/CommonAssests/Shader/UIImageCrop.shader"; }
    float XCrop = 1.0f;
    float YCrop = 1.0f;
    // Store (clamped to 0..1) and write into the material when there is one.
    void SetXCrop(float v);
    void SetYCrop(float v);

protected:
    void OnMaterialMade(Material& m) override;
};

}  // namespace engine::ui::extensions
