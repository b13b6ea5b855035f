#pragma once
#include <memory>
#include <string>

namespace engine { class Shader; }

namespace Corvina {

// Shader loading through the asset manager, for the host's own classes (not Lua).
class ShaderUtil {
public:
    // The shader asset at the project path; null when the path names no shader, and
    // null with the engine warning "AssetsManager尚未初始化 <path>" before
    // AssetsManager.Init.
    static std::shared_ptr<engine::Shader> LoadShader(const std::string& assetPath);
};

}  // namespace Corvina
