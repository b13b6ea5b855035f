#pragma once
#include <memory>

#include "platform/core/Object.h"

namespace engine {
class Material;
class Shader;
}  // namespace engine

namespace Extensions {

using HideFlags = engine::HideFlags;

class ShaderExtension {
public:
    // A new material with shader and hideFlags, or null with the engine info line
    // "当前平台不支持改shader" when the shader cannot run here (a null or destroyed
    // shader counts as such).
    static std::shared_ptr<engine::Material> CreateMaterial(const std::shared_ptr<engine::Shader>& shader,
                                                            HideFlags hideFlags);
};

}  // namespace Extensions
