#pragma once
#include <optional>

#include "platform/canvas/ImageMeshSource.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace engine::ui {

class Graphic;
class ImageQuadWriter;
class VertexHelper;

// The geometry of a sprite graphic for each image type: the sprite's own mesh,
// nine-slice, tiled (capped under the canvas mesh limit) and filled (horizontal,
// vertical, radial 90/180/360). Positions are in the graphic's local space,
// texture coordinates in the sprite's texture; every piece goes through the
// graphic's quad writer. One builder per graphic class holds that class's scratch
// arrays; a rebuild overwrites them and allocates nothing itself. Zero sizes and
// unusable pixels per unit draw nothing rather than NaN or infinite vertices.
class ImageTypeMeshBuilder {
public:
    // Most vertices the tiled mesh may estimate before its tiles grow.
    static constexpr double kMaxTiledVertices = 65000.0;

    // The mesh rebuild: no active sprite, the plain graphic quad; then by type.
    void Populate(ImageMeshSource& g, VertexHelper& vh, ImageQuadWriter& w);

    void GenerateSpriteMesh(ImageMeshSource& g, VertexHelper& vh, ImageQuadWriter& w, bool preserveAspect);
    void GenerateSlicedSprite(ImageMeshSource& g, VertexHelper& vh, ImageQuadWriter& w);
    void GenerateTiledSprite(ImageMeshSource& g, VertexHelper& vh, ImageQuadWriter& w);
    void GenerateFilledSprite(ImageMeshSource& g, VertexHelper& vh, ImageQuadWriter& w, bool preserveAspect);

    // Cuts the quad xy / uv (corner order bottom-left, top-left, top-right,
    // bottom-right) for a radial fill of amount fill turning about corner; false
    // when nothing is left to draw.
    static bool RadialCut(Vector3 (&xy)[4], Vector3 (&uv)[4], float fill, bool clockwise, int corner);

    // The sprite has a nine-slice border.
    static bool HasBorder(const Sprite* s);
    // The area s's visible texels cover on g (xMin, yMin, xMax, yMax), fitted to
    // its aspect when preserveAspect; nothing without s or when its rect rounds to
    // zero texels (nothing must be drawn then).
    static std::optional<Vector4> DrawingDimensions(const Graphic& g, const Sprite* s, bool preserveAspect);
    // Nine-slice borders (canvas units) shrunk to fit adjustedRect; scaled by
    // adjustedRect over g's own (unsnapped) rectangle first.
    static Vector4 AdjustedBorders(const Graphic& g, Vector4 border, const Rect& adjustedRect);
    // r fitted to aspect ratio a (width / height), anchored at g's pivot.
    static Rect FitToAspect(const Graphic& g, Rect r, float a);

private:
    Vector2 vertScratch_[4];
    Vector2 uvScratch_[4];
    Vector3 xy_[4];
    Vector3 uv_[4];
};

}  // namespace engine::ui
