#include "host/util/ShaderExtension.h"

#include "platform/core/Debug.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"

namespace Extensions {

std::shared_ptr<engine::Material> ShaderExtension::CreateMaterial(const std::shared_ptr<engine::Shader>& shader,
                                                                  HideFlags hideFlags) {
    // The platform's shaders all run here and its objects carry no hide flags yet:
    // only a missing shader is refused, and the flags have nowhere to go.
    if (!shader || shader->IsDestroyed()) {
        engine::Debug::Log("当前平台不支持改shader");
        return nullptr;
    }
    (void)hideFlags;
    return std::make_shared<engine::Material>(shader);
}

}  // namespace Extensions
