/*
 * Checks that a shape's arrays agree with each other and with the mesh limit.
 */
#include "ui/graphics/UIMeshData.h"

#include <algorithm>

#include "platform/canvas/VertexHelper.h"

namespace Corvina {

bool UIMeshData::Drawable() const {
    // A shape without vertices and triangles passes too; Valid() tells that case apart.
    const auto n = static_cast<int64_t>(vertices.size());
    return uvs.size() >= vertices.size() && triangles.size() % 3 == 0 && n < engine::ui::VertexHelper::kMaxVertices &&
           std::all_of(triangles.begin(), triangles.end(), [&](int32_t i) { return i >= 0 && i < n; });
}

}  // namespace Corvina
