#pragma once
#include "platform/canvas/ImageQuadWriter.h"

namespace engine::ui {

class Graphic;

// The plain quad writer: every vertex carries the colour it is given (a mesh
// vertex the graphic's colour) and the texture coordinate in UV0.xy.
class ColorQuadWriter final : public ImageQuadWriter {
public:
    // g must outlive the writer.
    explicit ColorQuadWriter(const Graphic& g) : graphic_(g) {}

    void AddCornerQuad(VertexHelper& vh, Vector2 posMin, Vector2 posMax, Color32 color, Vector2 uvMin,
                       Vector2 uvMax) override;
    void AddPointQuad(VertexHelper& vh, const Vector3 (&pos)[4], Color32 color, const Vector3 (&uv)[4]) override;
    void AddMeshVertex(VertexHelper& vh, Vector2 pos, Vector2 uv) override;

private:
    const Graphic& graphic_;
};

}  // namespace engine::ui
