/*
 * Stores the CPU programs for kernels and blit passes in two static maps and hands out pointers
 * into them. Kernels are keyed by name, passes by shader name and pass index. A running program
 * reads its bindings through ComputeDispatch, which forwards to the shader: vectors are shared by
 * all kernels, textures belong to the dispatched one.
 */
#include "platform/render/ComputeKernelRegistry.h"

#include <limits>

#include "platform/render/ComputeShader.h"

namespace engine {

Vector4 ComputeDispatch::GetVector(int id) const { return shader.GetVector(id); }
std::shared_ptr<Texture> ComputeDispatch::GetTexture(int id) const { return shader.GetTexture(kernel, id); }

std::map<std::string, ComputeKernelProgram>& ComputeKernelRegistry::Kernels() {
    // Built on first use, so a registration made during static initialisation finds the map ready.
    static std::map<std::string, ComputeKernelProgram> kernels;
    return kernels;
}

std::map<std::pair<std::string, int>, BlitPassProgram>& ComputeKernelRegistry::Passes() {
    static std::map<std::pair<std::string, int>, BlitPassProgram> passes;
    return passes;
}

void ComputeKernelRegistry::RegisterKernel(const std::string& name, ComputeKernelProgram program) {
    // Replacing assigns into the existing map node, so a pointer handed out earlier then sees the
    // new program.
    Kernels()[name] = std::move(program);
}

const ComputeKernelProgram* ComputeKernelRegistry::FindKernel(const std::string& name) {
    auto it = Kernels().find(name);
    return it == Kernels().end() ? nullptr : &it->second;
}

void ComputeKernelRegistry::RegisterBlitPass(const std::string& shaderName, int pass, BlitPassProgram program) {
    Passes()[{shaderName, pass}] = std::move(program);
}

const BlitPassProgram* ComputeKernelRegistry::FindBlitPass(const std::string& shaderName, int pass) {
    auto it = Passes().find({shaderName, pass});
    return it == Passes().end() ? nullptr : &it->second;
}

std::vector<const BlitPassProgram*> ComputeKernelRegistry::BlitPasses(const std::string& shaderName) {
    std::vector<const BlitPassProgram*> out;
    // Keys sort by name, then pass, so the smallest int starts at the shader's first pass and the
    // walk ends at the next name.
    for (auto it = Passes().lower_bound({shaderName, std::numeric_limits<int>::min()});
         it != Passes().end() && it->first.first == shaderName; ++it)
        out.push_back(&it->second);
    return out;
}

}  // namespace engine
