#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/math/Color32.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace engine::skeleton {

class Skeleton;

// The vertex-modification hook of the vertex fill: sees the whole position buffer.
using ModifyVerticesFn = std::function<void(std::vector<Vector3>&)>;

// The vertex lists of one skeleton mesh. The buffers only grow, so a steady skeleton
// rebuilds its mesh without allocating; entries past vertexCount are padding.
struct SkeletonMesh {
    std::vector<Vector3> positions;
    std::vector<Vector2> uvs;
    std::vector<Color32> colors;
    std::vector<int> triangles;
    int vertexCount = 0;
    int triangleIndexCount = 0;
    Vector3 boundsMin, boundsMax;  // of the generated positions, before the hook
};

// Builds the mesh of a posed skeleton in drawing order: every slot's region (a quad)
// or mesh attachment, placed by its bone's world transform, times scale (the canvas's
// reference pixels per unit), coloured skeleton × slot × attachment colour.
class MeshGenerator {
public:
    // Fills out. The vertex fill zeroes the positions past the vertex count, then calls
    // modifyVertices (if set) with the whole position buffer.
    static void Generate(const Skeleton& skeleton, float scale, SkeletonMesh& out,
                         const ModifyVerticesFn* modifyVertices = nullptr);
};

}  // namespace engine::skeleton
