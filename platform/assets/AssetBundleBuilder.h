#pragma once
// Builds bundles and their indexes from a readable description (the packer's
// `bundles` command; docs/asset-bundle.md describes the description and outputs).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct BundleBuildOptions {
    uint32_t xzPreset = 6;  // overridden by the description's "preset"
};

// Reads the description at descriptionFile (asset files relative to its folder)
// and writes every output into outDir. False with a reason in error on any
// problem in the description or its files; outputs written so far stay.
bool BuildAssetBundles(const std::filesystem::path& descriptionFile, const std::filesystem::path& outDir,
                       std::string* error, const BundleBuildOptions& options = {});
// The same from description text, with asset files relative to srcDir.
bool BuildAssetBundlesFromJson(std::string_view description, const std::filesystem::path& srcDir,
                               const std::filesystem::path& outDir, std::string* error,
                               const BundleBuildOptions& options = {});

// A bundle name the cache accepts: lower-case letters, digits, '_' and '-', no dot.
bool IsValidBundleName(std::string_view name);
// A plain file name for the cache: not empty, no '/', '\\', no "." or "..", no NUL.
bool IsPlainFileName(std::string_view name);

}  // namespace engine
