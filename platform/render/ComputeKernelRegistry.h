#pragma once
// The CPU programs that stand in for compute kernels and blit passes: a compute
// shader's kernel runs the program registered under the kernel's name, a blit with a
// material runs the pass registered under its shader's name and the pass index.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/Vector4.h"

namespace engine {

class ComputeShader;
class Material;
class RenderTexture;
class Texture;

// What a kernel sees during one dispatch.
struct ComputeDispatch {
    const ComputeShader& shader;
    int kernel;
    std::array<uint32_t, 3> groups;           // thread groups dispatched per axis
    std::array<uint32_t, 3> threadGroupSize;  // threads per group per axis
    // The bound values (zero or null when unbound).
    Vector4 GetVector(int id) const;
    std::shared_ptr<Texture> GetTexture(int id) const;
};

// A kernel program: the textures it reads and writes (Dispatch refuses to run it
// unless each is bound, and each written one is a render texture made with random
// write), and the code, called once per dispatch for the whole grid of groups.
struct ComputeKernelProgram {
    std::vector<std::string> reads;
    std::vector<std::string> writes;
    std::function<void(const ComputeDispatch&)> run;
};

// A blit pass program: reads source (and the material's values), writes dest.
using BlitPassProgram = std::function<void(const Texture& source, RenderTexture& dest, const Material& material)>;

// The registered programs. Main thread only.
class ComputeKernelRegistry {
public:
    // Registers (or replaces) the program of the kernel called name.
    static void RegisterKernel(const std::string& name, ComputeKernelProgram program);
    // The program of that kernel name, or null.
    static const ComputeKernelProgram* FindKernel(const std::string& name);
    // Registers (or replaces) pass `pass` of the shader called shaderName.
    static void RegisterBlitPass(const std::string& shaderName, int pass, BlitPassProgram program);
    // The program of that pass, or null.
    static const BlitPassProgram* FindBlitPass(const std::string& shaderName, int pass);
    // Every pass program of that shader, in pass order (valid until the next registration).
    static std::vector<const BlitPassProgram*> BlitPasses(const std::string& shaderName);

private:
    static std::map<std::string, ComputeKernelProgram>& Kernels();
    static std::map<std::pair<std::string, int>, BlitPassProgram>& Passes();
};

}  // namespace engine
