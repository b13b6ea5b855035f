#pragma once
#include <memory>

#include "platform/core/Object.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector4.h"
#include "platform/render/Texture2D.h"

namespace engine {

// A rectangle of a texture drawn as an image: its pivot, its size in world units
// (pixelsPerUnit) and its nine-slice border.
class Sprite : public Object {
public:
    // A sprite over rect (texels) of texture with pivot normalised to the rect
    // (0.5, 0.5 = centre) and border (left, bottom, right, top) in texels.
    // Throws std::invalid_argument for a null texture or a rect outside it.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect, Vector2 pivot,
                                          float pixelsPerUnit = 100.0f, Vector4 border = {});

    // The texture; null once it was destroyed.
    Texture2D* texture() const;
    const std::shared_ptr<Texture2D>& textureShared() const { return texture_; }
    // Where the sprite sits in its texture, in texels.
    const Rect& rect() const { return rect_; }
    const Rect& textureRect() const { return rect_; }
    // The pivot in texels from the rect's lower left corner.
    Vector2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    const Vector4& border() const { return border_; }

private:
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_ = 100.0f;
    Vector4 border_;
};

}  // namespace engine
