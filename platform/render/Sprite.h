#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Bounds.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector4.h"
#include "platform/render/Texture2D.h"

namespace engine {

// A rectangle of a texture drawn as an image: its pivot, its size in world units
// (pixelsPerUnit), its nine-slice border and its own mesh. A sprite packed into an
// atlas that is not loaded yet has no texture: it names the atlas (atlasTag) and
// gets its texture when that atlas registers (SpriteAtlasManager).
class Sprite : public Object {
public:
    struct Desc {
        std::string name;
        // The texture; null for a sprite that waits for its atlas (atlasTag set).
        std::shared_ptr<Texture2D> texture;
        std::string atlasTag;
        // The sprite's full size in texels, before transparent margins were trimmed.
        Rect rect;
        // Where the kept (trimmed) texels sit in the texture; empty means rect.
        Rect textureRect;
        bool hasTextureRect = false;
        // The kept area's lower left corner inside rect, in texels.
        Vector2 textureRectOffset;
        Vector2 pivot{0.5f, 0.5f};  // normalised to rect
        float pixelsPerUnit = 100.0f;
        Vector4 border;             // left, bottom, right, top in texels
        bool packed = false;        // packed into an atlas
        // The sprite's own mesh in texels from rect's lower left corner; empty means
        // the quad over the kept area. Three indices per triangle.
        std::vector<Vector2> meshVertices;
        std::vector<uint16_t> meshTriangles;
        // ETC1 keeps alpha in a second texture.
        std::shared_ptr<Texture2D> alphaTexture;
    };

    // Throws std::invalid_argument when the description does not hold together: no
    // texture and no atlas tag, a texture rect outside the texture or larger than
    // rect, a negative size, pixelsPerUnit not above 0, a mesh index out of range or a
    // triangle list whose length is not a multiple of three.
    static std::shared_ptr<Sprite> Create(Desc d);
    // A sprite over rect (texels) of texture with pivot normalised to the rect
    // (0.5, 0.5 = centre) and border (left, bottom, right, top) in texels.
    // Throws std::invalid_argument for a null texture or a rect outside it.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect, Vector2 pivot,
                                          float pixelsPerUnit = 100.0f, Vector4 border = {});

    // The texture; null while the atlas is not loaded and once it was destroyed.
    Texture2D* texture() const;
    const std::shared_ptr<Texture2D>& textureShared() const { return texture_; }
    // The alpha texture of an ETC1 sprite, or null.
    Texture2D* associatedAlphaSplitTexture() const;
    const std::shared_ptr<Texture2D>& alphaTextureShared() const { return alphaTexture_; }
    const std::string& atlasTag() const { return atlasTag_; }
    bool packed() const { return packed_; }

    // The full size in texels (the rect's position is where it sat in its source).
    const Rect& rect() const { return rect_; }
    // Where the kept texels sit in the texture.
    const Rect& textureRect() const { return textureRect_; }
    Vector2 textureRectOffset() const { return textureRectOffset_; }
    // The pivot in texels from the rect's lower left corner.
    Vector2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    const Vector4& border() const { return border_; }

    // textureRect in normalised texture coordinates (xMin, yMin, xMax, yMax); zero without a texture.
    Vector4 outerUV() const;
    // The same rectangle inside the nine-slice border; zero without a texture.
    Vector4 innerUV() const;
    // The trimmed margins (left, bottom, right, top) in texels.
    Vector4 padding() const;
    // The border's width and height (left + right, bottom + top) in texels.
    Vector2 minSize() const { return {border_.x + border_.z, border_.y + border_.w}; }

    // The mesh in world units from the pivot, its texture coordinates (zero while
    // there is no texture) and its triangles; the three stay valid until the next bind.
    const std::vector<Vector2>& vertices() const { return vertices_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    const std::vector<uint16_t>& triangles() const { return triangles_; }
    // The box around the mesh vertices (z size 0).
    Bounds bounds() const { return bounds_; }

    // Gives the sprite its atlas's texture (the atlas manager does this).
    void BindTexture(std::shared_ptr<Texture2D> texture, std::shared_ptr<Texture2D> alphaTexture);

private:
    void UpdateUV();

    std::shared_ptr<Texture2D> texture_;
    std::shared_ptr<Texture2D> alphaTexture_;
    std::string atlasTag_;
    Rect rect_;
    Rect textureRect_;
    Vector2 textureRectOffset_;
    Vector2 pivot_;
    float pixelsPerUnit_ = 100.0f;
    Vector4 border_;
    bool packed_ = false;
    std::vector<Vector2> texels_;  // mesh in texels from rect's corner
    std::vector<Vector2> vertices_;
    std::vector<Vector2> uv_;
    std::vector<uint16_t> triangles_;
    Bounds bounds_;
};

}  // namespace engine
