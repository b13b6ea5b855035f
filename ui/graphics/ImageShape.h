#pragma once
#include <optional>

#include "ui/graphics/SpriteGraphicBase.h"
#include "ui/graphics/UIMeshData.h"

namespace engine::ui {
class ImageTypeMeshBuilder;
}

namespace Corvina {

// A typed sprite graphic that draws, in type Simple, the shape m_MeshData
// stretched over the drawing rectangle with the sprite's rectangle in its texture
// packed into UV0.zw (pair(width, height), pair(x, y)); its other types are the
// ordinary sprite meshes in the graphic colour. A shape that cannot be drawn
// draws nothing and is reported once per shape assigned.
class ImageShape : public SpriteGraphicBase {
public:
    ImageShape();

    std::optional<UIMeshData> m_MeshData;
    // True when m_MeshData is set with vertices.
    bool HasValidMeshData() const { return m_MeshData && m_MeshData->Valid(); }
    // Replaces the shape and redraws.
    void set_meshData(std::optional<UIMeshData> d);

    SpriteAtlasTracking& atlasTracking() const override;
    static SpriteAtlasTracking& Tracking();
    void GenerateSimpleSprite(engine::ui::VertexHelper& vh, bool preserveAspect) override;

protected:
    void OnPopulateMesh(engine::ui::VertexHelper& vh) override;

private:
    static engine::ui::ImageTypeMeshBuilder& Builder();
    bool reported_ = false;  // the current shape was reported as not drawable
};

}  // namespace Corvina
