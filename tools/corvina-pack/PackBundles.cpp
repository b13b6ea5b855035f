/*
 * Runs the bundle build for one description file: the animation check comes first, so the builder
 * is not started when that check fails, and either one reports through the same error string.
 */
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/assets/AssetBundleBuilder.h"
#include "tools/corvina-pack/AnimationAssetCheck.h"
#include "tools/corvina-pack/Commands.h"

namespace pack {

int PackBundles(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: corvina-pack bundles SRC OUT_DIR  (SRC: a description file, or a folder with bundles.json)\n");
        // 2 means wrong arguments, 1 a failed check or build.
        return 2;
    }
    std::filesystem::path src = argv[1];
    if (std::filesystem::is_directory(src)) src /= "bundles.json";
    std::string error;
    if (!CheckAnimationAssets(src, &error) || !engine::BuildAssetBundles(src, argv[2], &error)) {
        std::fprintf(stderr, "corvina-pack bundles: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: bundles written to %s\n", src.string().c_str(), argv[2]);
    return 0;
}

}  // namespace pack
