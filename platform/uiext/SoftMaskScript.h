#pragma once
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace engine::ui::extensions {

// The soft-mask package's script: at start it makes its mask material from the
// shader at kShaderPath (ShaderSource; without one the material has no usable
// shader), writes its settings into it and draws its graphic with it.
class SoftMaskScript : public Behaviour {
public:
    static constexpr const char* kShaderPath = "Assets/CommonAssests/Shader/SoftMaskShader.shader";

    std::shared_ptr<Texture> AlphaMask;  // "_AlphaMask"
    float CutOff = 0.0f;                 // "_CutOff"
    bool HardBlend = false;              // "_HardBlend" (1 or 0)
    bool FlipAlphaMask = false;          // "_FlipAlphaMask" (1 or 0)

    void Start() override;
    // The mask material (null before start or without a graphic).
    const std::shared_ptr<Material>& maskMaterial() const { return mat_; }

private:
    std::shared_ptr<Material> mat_;
};

}  // namespace engine::ui::extensions
