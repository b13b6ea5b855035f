/*
 * Holds a compute shader's kernels and bound values, and runs a kernel by calling the CPU program
 * registered under its name. Vectors are kept once for the shader, textures once per kernel.
 * Dispatch checks indices, group counts and textures before it calls the program, and reports a
 * refusal by logging and returning false, whereas the constructor and FindKernel throw.
 */
#include "platform/render/ComputeShader.h"

#include <set>
#include <stdexcept>

#include "platform/core/Debug.h"
#include "platform/render/ComputeKernelRegistry.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"

namespace engine {

// textures_ is sized from the member because the parameter has been moved from by then; this
// relies on kernels_ being declared before textures_.
ComputeShader::ComputeShader(std::vector<Kernel> kernels) : kernels_(std::move(kernels)), textures_(kernels_.size()) {
    std::set<std::string> seen;
    for (const auto& k : kernels_) {
        if (k.name.empty()) throw std::invalid_argument("compute kernel without a name");
        // Lookup by name returns the first match, so a second kernel of the same name could not be
        // reached through FindKernel.
        if (!seen.insert(k.name).second) throw std::invalid_argument("compute kernel " + k.name + " appears twice");
        for (uint32_t s : k.threadGroupSize)
            if (s == 0) throw std::invalid_argument("compute kernel " + k.name + " has a thread-group size of 0");
    }
}

int ComputeShader::FindKernel(std::string_view name) const {
    for (size_t i = 0; i < kernels_.size(); ++i)
        if (kernels_[i].name == name) return static_cast<int>(i);
    throw std::invalid_argument("Kernel '" + std::string(name) + "' not found in compute shader '" + this->name + "'");
}

bool ComputeShader::HasKernel(std::string_view name) const {
    for (const auto& k : kernels_)
        if (k.name == name) return true;
    return false;
}

void ComputeShader::SetVector(std::string_view name, const Vector4& v) { SetVector(Shader::PropertyToID(name), v); }

Vector4 ComputeShader::GetVector(int id) const {
    auto it = vectors_.find(id);
    return it == vectors_.end() ? Vector4() : it->second;
}

void ComputeShader::SetTexture(int kernel, int id, std::shared_ptr<Texture> t) {
    // A negative kernel becomes a huge size_t, so at() throws std::out_of_range for it just as for
    // one past the end. A null texture is stored, and GetTexture then reports it as unbound.
    textures_.at(static_cast<size_t>(kernel))[id] = std::move(t);
}

void ComputeShader::SetTexture(int kernel, std::string_view name, std::shared_ptr<Texture> t) {
    SetTexture(kernel, Shader::PropertyToID(name), std::move(t));
}

std::shared_ptr<Texture> ComputeShader::GetTexture(int kernel, int id) const {
    if (kernel < 0 || static_cast<size_t>(kernel) >= textures_.size()) return nullptr;
    const auto& bound = textures_[static_cast<size_t>(kernel)];
    auto it = bound.find(id);
    // Not set, set to null and since destroyed all read as null, so callers need a single test.
    if (it == bound.end() || !it->second || it->second->IsDestroyed()) return nullptr;
    return it->second;
}

bool ComputeShader::Dispatch(int kernel, int x, int y, int z) {
    if (kernel < 0 || kernel >= kernelCount()) {
        Debug::LogError("ComputeShader::Dispatch: kernel index " + std::to_string(kernel) + " is out of range in '" + name + "'");
        return false;
    }
    const Kernel& k = kernels_[static_cast<size_t>(kernel)];
    for (int c : {x, y, z})
        if (c < 0 || static_cast<uint32_t>(c) > kMaxThreadGroups) {
            Debug::LogError("ComputeShader::Dispatch: thread group count " + std::to_string(c) + " of kernel " + k.name +
                            " is outside 0.." + std::to_string(kMaxThreadGroups));
            return false;
        }
    // An empty grid is no error: nothing runs and nothing is logged, but the result is still
    // false.
    if (x == 0 || y == 0 || z == 0) return false;
    // Looked up at each dispatch, so a program registered or replaced after the shader was made is
    // used.
    const ComputeKernelProgram* program = ComputeKernelRegistry::FindKernel(k.name);
    if (!program) {
        Debug::LogError("ComputeShader::Dispatch: kernel " + k.name + " has no program on this device");
        return false;
    }
    // Only textures are required; an unset vector reads as the default Vector4.
    for (const auto& t : program->reads)
        if (!GetTexture(kernel, Shader::PropertyToID(t))) {
            Debug::LogError("ComputeShader::Dispatch: kernel " + k.name + " needs texture " + t + ", which is not set");
            return false;
        }
    for (const auto& t : program->writes) {
        // The temporary shared pointer ends with this statement, but rt stays valid because
        // textures_ still holds the texture. The cast gives null both for an unbound texture and
        // for one that is not a render texture.
        auto* rt = dynamic_cast<RenderTexture*>(GetTexture(kernel, Shader::PropertyToID(t)).get());
        if (!rt || !rt->enableRandomWrite || !rt->IsCreated()) {
            Debug::LogError("ComputeShader::Dispatch: kernel " + k.name + " writes " + t +
                            ", which must be a created render texture with random write enabled");
            return false;
        }
    }
    // The program gets group counts, not thread counts: 4 groups of 8 threads on an axis cover 32
    // threads, and the program has to multiply. The dispatch refers to this shader by reference,
    // so the program must not keep it beyond the shader's life.
    ComputeDispatch d{*this, kernel, {static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(z)},
                      k.threadGroupSize};
    program->run(d);
    return true;
}

}  // namespace engine
