#pragma once
#include "platform/math/Rect.h"
#include "platform/math/Vector4.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

class Graphic;
class VertexHelper;

// Image types and fill settings of the sprite graphics (numbers as stored).
enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

// What the image type mesh builder reads of a sprite graphic: its sprite, type and
// fill settings, its pixels per unit and its own simple meshes. The graphic's
// rectangle, pivot and colour come from sourceGraphic().
class ImageMeshSource {
public:
    virtual ~ImageMeshSource() = default;

    // The graphic whose mesh is built (rectangle, pivot, colour, log context).
    virtual Graphic& sourceGraphic() = 0;
    // The name the tile-cap error line gives the graphic's class.
    virtual const char* meshErrorLabel() const = 0;

    // The sprite drawn: null draws the plain quad.
    virtual Sprite* activeSprite() const = 0;
    virtual ImageType type() const = 0;
    virtual bool preserveAspect() const = 0;
    virtual bool useSpriteMesh() const = 0;
    virtual bool fillCenter() const = 0;
    virtual FillMethod fillMethod() const = 0;
    virtual float fillAmount() const = 0;
    virtual bool fillClockwise() const = 0;
    virtual int fillOrigin() const = 0;
    // Sprite pixels per canvas unit (tiling), and with the border multiplier (nine-slice).
    virtual float pixelsPerUnit() const = 0;
    virtual float multipliedPixelsPerUnit() const = 0;

    // The plain quad over the pixel-adjusted rectangle in the graphic colour.
    virtual void PopulatePlainQuad(VertexHelper& vh) = 0;
    // The graphic's simple mesh (Simple without sprite mesh, and Sliced without border).
    virtual void GenerateSimpleSprite(VertexHelper& vh, bool preserveAspect) = 0;
};

}  // namespace engine::ui
