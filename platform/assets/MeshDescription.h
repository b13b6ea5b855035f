#pragma once
// The readable description a mesh asset is stored as (docs/mesh.md): parsed and
// checked here, for the packer and for the loads that build the live mesh.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace engine {

struct MeshDescription {
    // Most vertices a description may hold.
    static constexpr size_t kMaxVertices = 1u << 20;

    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;   // empty or one per vertex
    std::vector<Vector2> uv;        // empty or one per vertex
    std::vector<std::vector<int>> subMeshes;  // at least one; three indices per triangle

    // The description in text; nothing, with a one-line reason in error, when it is
    // not valid JSON, has unknown keys, streams of the wrong length, values that are
    // not finite numbers, or indices out of range or not in threes.
    static std::optional<MeshDescription> Parse(std::string_view text, std::string* error);
};

// The packer's check: false with a reason naming the asset when text is no valid description.
bool CheckMeshDescription(std::string_view assetPath, std::string_view text, std::string* error);

}  // namespace engine
