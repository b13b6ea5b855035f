#include "host/util/ShaderExtension.h"

#include "platform/core/Debug.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"

namespace Extensions {

std::shared_ptr<engine::Material> ShaderExtension::CreateMaterial(const std::shared_ptr<engine::Shader>& shader,
                                                                  HideFlags hideFlags) {
    // A missing or destroyed shader counts as one that cannot run here.
    if (!shader || shader->IsDestroyed() || !shader->isSupported) {
        engine::Debug::Log("当前平台不支持改shader");
        return nullptr;
    }
    auto material = std::make_shared<engine::Material>(shader);
    material->hideFlags = hideFlags;
    return material;
}

}  // namespace Extensions
