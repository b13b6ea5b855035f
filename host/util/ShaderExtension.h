#pragma once
#include <memory>

namespace engine {
class Material;
class Shader;
}  // namespace engine

namespace Extensions {

// The engine's object hide flags, as material creation passes them.
enum class HideFlags : int {
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 52,  // not saved in the editor or in builds, not unloaded as unused
    HideAndDontSave = 61,
};

class ShaderExtension {
public:
    // A new material with shader and hideFlags, or null with the engine info line
    // "当前平台不支持改shader" when the shader cannot run here (a null or destroyed
    // shader counts as such).
    static std::shared_ptr<engine::Material> CreateMaterial(const std::shared_ptr<engine::Shader>& shader,
                                                            HideFlags hideFlags);
};

}  // namespace Extensions
