#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/render/Shader.h"

namespace engine::ui::extensions {

// Where the package's effects take their shaders from: a loader by project path
// that the application installs (its asset manager), else Shader::Find by the
// path's name. Main thread only.
class ShaderSource {
public:
    using Loader = std::function<std::shared_ptr<Shader>(const std::string& path)>;
    // Replaces the loader (an empty one restores Shader::Find).
    static void SetLoader(Loader loader);
    // The shader at path, or null.
    static std::shared_ptr<Shader> Load(const std::string& path);

private:
    static Loader& Current();
};

}  // namespace engine::ui::extensions
