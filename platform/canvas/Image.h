#pragma once
#include <memory>

#include "platform/canvas/MaskableGraphic.h"
#include "platform/render/Sprite.h"

namespace engine::ui {

// A graphic that draws a sprite. Only the Simple type is drawn so far: other
// types draw as Simple.
class Image : public MaskableGraphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };

    const std::shared_ptr<Sprite>& sprite() const { return m_Sprite; }
    // Stores and requests a full rebuild when the sprite changed.
    void set_sprite(std::shared_ptr<Sprite> s);
    const std::shared_ptr<Sprite>& overrideSprite() const { return m_OverrideSprite; }
    void set_overrideSprite(std::shared_ptr<Sprite> s);
    // The override sprite when present (set, not destroyed), else the sprite when present, else null.
    Sprite* activeSprite() const;

    Type type() const { return m_Type; }
    void set_type(Type t);
    bool preserveAspect() const { return m_PreserveAspect; }
    void set_preserveAspect(bool on);

    // Sprite pixels per canvas unit: the sprite's pixelsPerUnit (100 without one)
    // over the canvas's reference pixels per unit (100 without a canvas).
    float pixelsPerUnit() const;
    // The sprite's texture, else the material's main texture, else white.
    std::shared_ptr<Texture> mainTexture() const override;
    // Sizes the rect transform to the sprite in canvas units (anchors collapsed to anchorMin).
    void SetNativeSize();

protected:
    // The sprite's rectangle over the drawing area (fitted to the sprite's aspect
    // ratio when preserveAspect), with the sprite's texture coordinates.
    void OnPopulateMesh(VertexHelper& vh) override;

    std::shared_ptr<Sprite> m_Sprite;
    std::shared_ptr<Sprite> m_OverrideSprite;
    Type m_Type = Type::Simple;
    bool m_PreserveAspect = false;
};

}  // namespace engine::ui
