#pragma once
// A small skeleton description for the runtime's tests: a root, an arm and a hand,
// a body quad, an arm mesh, two symbol slots, a "hit" event and three animations.
#include <memory>
#include <string>

#include "platform/render/Texture2D.h"
#include "platform/skeleton/SkeletonDataAsset.h"

namespace engine::skeleton::testdata {

// A skeleton asset from a description whose page textures all load as the white texture.
inline std::shared_ptr<SkeletonDataAsset> MakeAsset(const char* json, std::string* error = nullptr,
                                                    const std::string& path = "Assets/test.skel") {
    std::string ignored;
    return SkeletonDataAsset::Load(path, json, [](const std::string&) { return Texture2D::whiteTexture(); },
                                   error ? error : &ignored);
}

inline constexpr const char* kSkeleton = R"({
  "bones": [
    {"name": "root"},
    {"name": "hand", "parent": "arm", "x": 10},
    {"name": "arm", "parent": "root", "x": 20, "y": 5, "rotation": 90}
  ],
  "slots": [
    {"name": "body", "bone": "root", "attachment": "body", "color": "ffffff80"},
    {"name": "arm", "bone": "arm", "attachment": "arm"},
    {"name": "symbol0", "bone": "hand"}
  ],
  "atlas": [{"page": "hero.png", "texture": "Assets/Hero/hero.png", "width": 256, "height": 128, "regions": [
    {"name": "body", "x": 0, "y": 0, "width": 64, "height": 32},
    {"name": "arm", "x": 64, "y": 0, "width": 32, "height": 32},
    {"name": "star", "x": 128, "y": 64, "width": 16, "height": 32, "rotate": true}
  ]}],
  "skins": [{"name": "default", "attachments": {
    "body": {"body": {"width": 40, "height": 20}, "star": {"path": "star", "width": 10, "height": 10}},
    "arm": {"arm": {"type": "mesh", "vertices": [0, 0, 10, 0, 10, 10], "uvs": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 2]}}
  }}],
  "events": {"hit": {"int": 3, "string": "boom"}},
  "animations": {
    "idle": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}},
             "events": [{"time": 0.5, "name": "hit"}]},
    "swap": {"slots": {"body": {"attachment": [{"time": 0, "name": "body"}, {"time": 0.5, "name": "star"}],
                                "color": [{"time": 0, "color": "ff0000ff"}, {"time": 1, "color": "0000ffff"}]}}},
    "once": {"bones": {"root": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.4, "x": 8, "y": 4}]}}}
  }
})";

}  // namespace engine::skeleton::testdata
