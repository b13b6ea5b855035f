#pragma once
#include "platform/math/Color32.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace engine::ui {

class VertexHelper;

// What a sprite graphic writes for each piece of geometry the image type
// mesh builder hands it: the writer decides the channels (colour or none, how UV0
// packs the texture coordinate, extra values). Each appends to vh.
class ImageQuadWriter {
public:
    virtual ~ImageQuadWriter() = default;
    // Four vertices v..v+3 at (min.x, min.y), (min.x, max.y), (max.x, max.y),
    // (max.x, min.y) with the matching texture corners, z = 0; then v, v+1, v+2, v+2, v+3, v.
    virtual void AddCornerQuad(engine::ui::VertexHelper& vh, engine::Vector2 posMin, engine::Vector2 posMax,
                               engine::Color32 color, engine::Vector2 uvMin, engine::Vector2 uvMax) = 0;
    // Four vertices in array order (texture coordinates in x, y) and the same six indices.
    virtual void AddPointQuad(engine::ui::VertexHelper& vh, const engine::Vector3 (&pos)[4], engine::Color32 color,
                              const engine::Vector3 (&uv)[4]) = 0;
    // One vertex; the caller adds the triangles.
    virtual void AddMeshVertex(engine::ui::VertexHelper& vh, engine::Vector2 pos, engine::Vector2 uv) = 0;
};

}  // namespace engine::ui
