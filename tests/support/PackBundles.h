#pragma once
// Packs a folder of readable bundle descriptions with corvina-pack, as the
// end-to-end prefab tests do before loading what it wrote.
#include <cstdlib>
#include <string>

#include "platform/assets/BundleTestSupport.h"

namespace corvina::testing {

// Runs `packExe bundles src out`; the packer's output goes to out/pack.log.
// Answers the exit status (0 when every bundle was written).
inline int PackBundles(const char* packExe, const engine::testing::BundleScratch& src,
                       const engine::testing::BundleScratch& out) {
    const std::string cmd = std::string(packExe) + " bundles " + src.path().string() + " " + out.path().string() +
                            " > " + (out / "pack.log") + " 2>&1";
    return std::system(cmd.c_str());
}

}  // namespace corvina::testing
