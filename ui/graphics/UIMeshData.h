#pragma once
#include <cstdint>
#include <vector>

#include "platform/math/Vector2.h"

namespace Corvina {

// A 2D shape authored in the editor: vertices as fractions of the drawing
// rectangle ((0, 0) lower left, (1, 1) upper right), one texture coordinate per
// vertex and three vertex indices per triangle.
struct UIMeshData {
    std::vector<engine::Vector2> vertices;
    std::vector<engine::Vector2> uvs;
    std::vector<int32_t> triangles;

    // True when vertices is not empty.
    bool Valid() const { return !vertices.empty(); }
    // True when the shape can be drawn: at least one uv per vertex, whole
    // triangles, every index below the vertex count, fewer vertices than a UI mesh allows.
    bool Drawable() const;
};

}  // namespace Corvina
