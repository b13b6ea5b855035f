/*
 * Runs the asset check on small descriptions written to a temporary folder. ExpectChecks puts each
 * case's asset in a bundle of its own after the supporting bundles, so passing cases also prove
 * that references work across bundles. Failing cases look for a fragment of the error text.
 */
#include "tools/corvina-pack/AnimationAssetCheck.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

namespace pack {
namespace {

namespace fs = std::filesystem;

// One asset to check, with the error fragment it should produce.
struct Case {
    const char* name;
    const char* asset;     // the JSON of the asset under test
    const char* expected;  // empty: the description passes
};

// Checks, for each case, a description whose bundles are `bundles` followed by one
// holding the case's asset at assetPath.
template <size_t N>
void ExpectChecks(const fs::path& dir, const char* bundles, const char* assetPath, const Case (&cases)[N]) {
    for (const Case& c : cases) {
        // Each case overwrites the same file, so a case sees nothing of the one before it.
        const fs::path desc = dir / "bundles.json";
        // The stream is a temporary that closes at the end of this statement, so the description
        // is complete on disk before it is checked. The checker itself ignores "manifest",
        // "assetIndex" and "fileList".
        std::ofstream(desc) << R"({"groups": [{"manifest": "m", "assetIndex": "i.json", "fileList": "f.json", "bundles": [)"
                            << bundles << R"(, {"name": "tested", "assets": [{"path": ")" << assetPath
                            << R"(", "json": )" << c.asset << "}]}]}]}";
        std::string error;
        const bool ok = CheckAnimationAssets(desc, &error);
        EXPECT_EQ(ok, std::string(c.expected).empty()) << c.name << ": " << error;
        // The fragment matters only after a failure; an unexpected pass is already caught by the
        // comparison above.
        if (!ok) {
            EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
        }
    }
}

TEST(AnimationAssetCheck, ControllersAreCheckedAgainstTheClipsOfTheDescription) {
    // The process id keeps test processes that run at the same time apart.
    const fs::path dir = fs::temp_directory_path() / ("anim-check-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The good controller lists an unknown behaviour and must still pass. The missing clip case
    // expects controller, state and clip to be named, so the author can find the fault from the
    // message alone.
    const Case cases[] = {
        {"good", R"({"layers": [{"states": [{"name": "Open", "clip": "Assets/Anim/open.anim",
                     "behaviours": ["NotKnownToThePacker"]}]}]})", ""},
        {"missing clip", R"({"layers": [{"states": [{"name": "Open", "clip": "Assets/Anim/close.anim"}]}]})",
         "animator controller Assets/Anim/dialog.controller: state \"Open\" plays the missing clip Assets/Anim/close.anim"},
        {"missing parameter", R"({"layers": [{"states": [{"name": "Open",
                     "transitions": [{"to": "Open", "conditions": [{"parameter": "Go"}]}]}]}]})",
         "tests the missing parameter \"Go\""},
    };
    ExpectChecks(dir, R"({"name": "clips", "assets": [{"path": "Assets/Anim/open.anim", "json": {"length": 0.5}}]})",
                 "Assets/Anim/dialog.controller", cases);
    // Replaces the last case's description with a lone clip of negative length. No controller uses
    // it, which shows that clips are checked in their own right.
    std::ofstream(dir / "bundles.json") << R"({"groups": [{"manifest": "m", "assetIndex": "i.json", "fileList": "f.json",
        "bundles": [{"name": "clips", "assets": [{"path": "Assets/Anim/bad.anim", "json": {"length": -1}}]}]}]})";
    std::string error;
    EXPECT_FALSE(CheckAnimationAssets(dir / "bundles.json", &error));
    EXPECT_NE(error.find("animation clip Assets/Anim/bad.anim"), std::string::npos) << error;
    fs::remove_all(dir);
}

TEST(AnimationAssetCheck, SkeletonsAreReadAsTheHostReadsThemAndTheirPageTexturesMustBePacked) {
    const fs::path dir = fs::temp_directory_path() / ("skel-check-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // For faults found by the skeleton reader, the expected text pins the asset's path but leaves
    // the reader's reason open. The two texture cases differ: gone.png is not listed at all, while
    // notes.txt is listed but is not a texture.
    const Case cases[] = {
        {"good", R"({"bones": [{"name": "root"}], "atlas": [{"page": "reel.png", "texture": "Assets/Reel/reel.png",
                     "width": 4, "height": 4}]})", ""},
        {"bone cycle", R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}]})",
         "skeleton Assets/Reel/reel.skel:"},
        {"missing parent", R"({"bones": [{"name": "a", "parent": "nobody"}]})", "skeleton Assets/Reel/reel.skel:"},
        {"attachment on a missing slot", R"({"bones": [{"name": "root"}],
                     "skins": [{"name": "default", "attachments": {"ghost": {"x": {"width": 1, "height": 1}}}}]})",
         "skeleton Assets/Reel/reel.skel:"},
        {"texture not packed", R"({"bones": [{"name": "root"}], "atlas": [{"page": "p", "texture": "Assets/Reel/gone.png",
                     "width": 4, "height": 4}]})",
         "atlas page \"p\" names the texture Assets/Reel/gone.png, which the description does not hold"},
        {"texture of another kind", R"({"bones": [{"name": "root"}], "atlas": [{"page": "p", "texture": "Assets/Reel/notes.txt",
                     "width": 4, "height": 4}]})",
         "names the texture Assets/Reel/notes.txt"},
    };
    // No reel.png is ever created in the folder. The check needs just the type of a texture, taken
    // here from its extension, and does not open the file.
    ExpectChecks(dir, R"({"name": "art", "assets": [{"path": "Assets/Reel/reel.png", "file": "reel.png"},
                                       {"path": "Assets/Reel/notes.txt", "text": "x"}]})",
                 "Assets/Reel/reel.skel", cases);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace pack
