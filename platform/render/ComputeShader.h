#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Vector4.h"
#include "platform/render/Texture.h"

namespace engine {

// A compute shader asset: named kernels with their thread-group sizes, values and
// textures bound by property id, and dispatches run by the CPU programs of
// ComputeKernelRegistry. Main thread only.
//   auto cs = ...; int k = cs->FindKernel("CSMain"); cs->SetTexture(k, "rt", rt); cs->Dispatch(k, 8, 8, 1);
class ComputeShader : public Object {
public:
    struct Kernel {
        std::string name;
        std::array<uint32_t, 3> threadGroupSize{1, 1, 1};
    };
    // The most thread groups a dispatch may ask for on one axis.
    static constexpr uint32_t kMaxThreadGroups = 65535;

    // Kernels in their index order. Throws std::invalid_argument for an empty or
    // repeated kernel name or a thread-group size of 0.
    explicit ComputeShader(std::vector<Kernel> kernels);

    // The index of the kernel called name. Throws std::invalid_argument when there is none.
    int FindKernel(std::string_view name) const;
    bool HasKernel(std::string_view name) const;
    int kernelCount() const { return static_cast<int>(kernels_.size()); }
    // The kernel at index (throws std::out_of_range for a bad index).
    const Kernel& kernel(int index) const { return kernels_.at(static_cast<size_t>(index)); }

    void SetVector(int id, const Vector4& v) { vectors_[id] = v; }
    void SetVector(std::string_view name, const Vector4& v);
    Vector4 GetVector(int id) const;
    // Binds a texture to a kernel (throws std::out_of_range for a bad kernel index).
    void SetTexture(int kernel, int id, std::shared_ptr<Texture> t);
    void SetTexture(int kernel, std::string_view name, std::shared_ptr<Texture> t);
    // The bound texture, or null when unbound or destroyed.
    std::shared_ptr<Texture> GetTexture(int kernel, int id) const;

    // Runs the kernel over x * y * z thread groups. Logs an engine error and runs
    // nothing for a bad kernel index, a count above kMaxThreadGroups, a kernel
    // without a registered program, or a texture the program needs that is unbound
    // (or, when written, not a created render texture with random write). A count of
    // 0 runs nothing. True when the program ran.
    bool Dispatch(int kernel, int x, int y, int z);

private:
    std::vector<Kernel> kernels_;
    std::map<int, Vector4> vectors_;
    std::vector<std::map<int, std::shared_ptr<Texture>>> textures_;  // per kernel
};

}  // namespace engine
