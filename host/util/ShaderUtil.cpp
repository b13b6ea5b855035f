#include "host/util/ShaderUtil.h"

// Only the manager's inline members are used, so this folder needs host/content's
// headers but not its library.
#include "host/content/AssetsManager.h"
#include "platform/core/Debug.h"
#include "platform/render/Shader.h"

namespace Corvina {

std::shared_ptr<engine::Shader> ShaderUtil::LoadShader(const std::string& assetPath) {
    if (!AssetsManager::Me) {
        engine::Debug::LogWarning("AssetsManager尚未初始化 " + assetPath);
        return nullptr;
    }
    return AssetsManager::Me->LoadAsset<engine::Shader>(assetPath);
}

}  // namespace Corvina
