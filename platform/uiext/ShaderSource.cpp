/*
 * Hands shader requests to the installed loader, or else to Shader::Find, with the loader kept in
 * a function-local static built on first use.
 */
#include "platform/uiext/ShaderSource.h"

namespace engine::ui::extensions {

ShaderSource::Loader& ShaderSource::Current() {
    static Loader loader;
    return loader;
}

void ShaderSource::SetLoader(Loader loader) { Current() = std::move(loader); }

std::shared_ptr<Shader> ShaderSource::Load(const std::string& path) {
    return Current() ? Current()(path) : Shader::Find(path);
}

}  // namespace engine::ui::extensions
