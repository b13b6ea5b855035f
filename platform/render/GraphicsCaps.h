#pragma once
#include <set>

#include "platform/render/TextureEnums.h"

namespace engine {

// Which texture copies the device can do (flags).
enum class CopyTextureSupport { None = 0, Basic = 1, Copy3D = 2, DifferentTypes = 4, TextureToRT = 8, RTToTexture = 16 };
constexpr CopyTextureSupport operator|(CopyTextureSupport a, CopyTextureSupport b) {
    return static_cast<CopyTextureSupport>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(CopyTextureSupport set, CopyTextureSupport flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

// What the graphics device can do. This machine's CPU stand-in can do all of it;
// tests switch parts off to take the paths of lesser devices. Main thread only.
class GraphicsCaps {
public:
    static bool supportsComputeShaders() { return computeShaders_; }
    static CopyTextureSupport copyTextureSupport() { return copy_; }
    // True unless the format was switched off.
    static bool SupportsTextureFormat(TextureFormat f) { return unsupported_.count(f) == 0; }

    static void SetSupportsComputeShaders(bool on) { computeShaders_ = on; }
    static void SetCopyTextureSupport(CopyTextureSupport s) { copy_ = s; }
    static void SetTextureFormatSupported(TextureFormat f, bool on) {
        if (on) unsupported_.erase(f);
        else unsupported_.insert(f);
    }
    // Everything on again.
    static void Reset() {
        computeShaders_ = true;
        copy_ = kAllCopies;
        unsupported_.clear();
    }

private:
    static constexpr CopyTextureSupport kAllCopies = CopyTextureSupport::Basic | CopyTextureSupport::Copy3D |
                                                     CopyTextureSupport::DifferentTypes | CopyTextureSupport::TextureToRT |
                                                     CopyTextureSupport::RTToTexture;
    static inline bool computeShaders_ = true;
    static inline CopyTextureSupport copy_ = kAllCopies;
    static inline std::set<TextureFormat> unsupported_;
};

}  // namespace engine
