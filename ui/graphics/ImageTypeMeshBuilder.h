#pragma once
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace engine::ui {
class VertexHelper;
}

namespace Corvina {

class ImageQuadWriter;
class SpriteGraphicBase;

// The geometry of a typed sprite graphic for each image type: the sprite's own
// mesh, nine-slice, tiled (capped under the canvas mesh limit) and filled
// (horizontal, vertical, radial 90/180/360). Positions are in the graphic's local
// space, texture coordinates in the sprite's texture; every piece goes through the
// graphic's quad writer. One builder per graphic class holds that class's scratch
// arrays; a rebuild overwrites them and allocates nothing itself. Zero sizes and
// unusable pixels per unit draw nothing rather than NaN or infinite vertices.
class ImageTypeMeshBuilder {
public:
    // Most vertices the tiled mesh may estimate before its tiles grow.
    static constexpr double kMaxTiledVertices = 65000.0;

    // The mesh rebuild: no active sprite, the plain graphic quad; then by type.
    void Populate(SpriteGraphicBase& g, engine::ui::VertexHelper& vh, ImageQuadWriter& w);

    void GenerateSpriteMesh(SpriteGraphicBase& g, engine::ui::VertexHelper& vh, ImageQuadWriter& w, bool preserveAspect);
    void GenerateSlicedSprite(SpriteGraphicBase& g, engine::ui::VertexHelper& vh, ImageQuadWriter& w);
    void GenerateTiledSprite(SpriteGraphicBase& g, engine::ui::VertexHelper& vh, ImageQuadWriter& w);
    void GenerateFilledSprite(SpriteGraphicBase& g, engine::ui::VertexHelper& vh, ImageQuadWriter& w, bool preserveAspect);

    // Cuts the quad xy / uv (corner order bottom-left, top-left, top-right,
    // bottom-right) for a radial fill of amount fill turning about corner; false
    // when nothing is left to draw.
    static bool RadialCut(engine::Vector3 (&xy)[4], engine::Vector3 (&uv)[4], float fill, bool clockwise, int corner);

private:
    engine::Vector2 vertScratch_[4];
    engine::Vector2 uvScratch_[4];
    engine::Vector3 xy_[4];
    engine::Vector3 uv_[4];
};

}  // namespace Corvina
