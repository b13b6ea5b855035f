#pragma once
#include <memory>
#include <vector>

#include "platform/canvas/Image.h"
#include "platform/canvas/UIVertex.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/Transform.h"
#include "platform/math/Color32.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"
#include "ui/curved/CurveStrips.h"

namespace Corvina {

// An image bent like the reel it sits on, on the CPU: its own mesh is cut into
// horizontal strips and every vertex moved sideways by its distance from the
// reference line. Three stages are cached (the image's triangles, the strips, the
// bent mesh) and each is redone only when its inputs change, so an item that moves
// with a spinning reel costs the bend alone, and nothing while neither it nor its
// reference moved. Mesh modifiers on the object work on a copy of the bent mesh
// each rebuild. Main thread only.
class UIImageCurved : public engine::ui::Image {
public:
    UIImageCurved();
    ~UIImageCurved() override;

    // Setting one marks its stage; nothing is rebuilt until the canvas rebuilds the graphic.
    int PixelVertical() const { return pixelVertical; }
    void set_PixelVertical(int v);
    int OffsetX() const { return offsetX; }
    void set_OffsetX(int v);
    int OffsetY() const { return offsetY; }
    void set_OffsetY(int v);
    float Angle() const { return angle; }
    void set_Angle(float v);
    float Depth() const { return _depth; }
    void set_Depth(float v);
    int AngleFactor() const { return angleFactor; }
    void set_AngleFactor(int v);
    void set_ParentTrans(engine::Transform* t);
    engine::Transform* ParentTrans() const { return _ParentTrans.get(); }

    // Marks the vertices of the image on this object as changed.
    void Refresh();
    // Takes trans as the reference and, when it carries a curved skeleton graphic,
    // that graphic's bend; then Refresh.
    void SetParentTransform(engine::Transform* trans);

    // Read and written directly (Lua): setting a stage flag redoes that stage and the later ones.
    engine::Vector3 parentPos;
    bool _updateBaseVertices = true;
    bool _updateSubDivisionVertices = true;
    bool _updateCurvedMesh = true;

    void OnRectTransformDimensionsChange() override;

    // The bent mesh as it stands (positions, colours, UV0, indices).
    const std::vector<engine::Vector3>& bentPositions() const { return store_.positions; }

protected:
    // The whole mesh step: populate (the cached stages), modifiers on a copy, to the renderer.
    void UpdateGeometry() override;

private:
    void Populate(engine::ui::VertexHelper& shared);

    struct Store {
        std::vector<engine::Vector3> positions;
        std::vector<engine::Color32> colors;
        std::vector<engine::Vector4> uv0;
        std::vector<int> indices;
    };
    std::vector<engine::UIVertex> _baseVertices;         // the image's own triangles, 3 vertices each
    std::vector<engine::UIVertex> _subDivisionVertices;  // the strips
    Store store_;                                        // the bent mesh, kept between rebuilds
    engine::Vector3 parentOffset;
    int pixelVertical = 10;
    int offsetX = 0, offsetY = 0;
    float angle = 0, _depth = 0;
    int angleFactor = 2;
    engine::Handle<engine::Transform> _ParentTrans;
};

}  // namespace Corvina
