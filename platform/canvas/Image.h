#pragma once
#include <memory>

#include "platform/canvas/ImageMeshSource.h"
#include "platform/canvas/MaskableGraphic.h"
#include "platform/render/Sprite.h"

namespace engine::ui {

// A graphic that draws a sprite: Simple (the sprite's rectangle or its own mesh),
// Sliced (nine-slice), Tiled or Filled (horizontal, vertical, radial).
class Image : public MaskableGraphic, public ImageMeshSource {
public:
    using Type = ImageType;

    const std::shared_ptr<Sprite>& sprite() const { return m_Sprite; }
    // Stores and requests a full rebuild when the sprite changed.
    void set_sprite(std::shared_ptr<Sprite> s);
    const std::shared_ptr<Sprite>& overrideSprite() const { return m_OverrideSprite; }
    void set_overrideSprite(std::shared_ptr<Sprite> s);
    // The override sprite when present (set, not destroyed), else the sprite when present, else null.
    Sprite* activeSprite() const override;
    // The active sprite has a nine-slice border.
    bool hasBorder() const;

    // Setters compare first and request a vertex rebuild on a change.
    Type type() const override { return m_Type; }
    void set_type(Type t);
    bool preserveAspect() const override { return m_PreserveAspect; }
    void set_preserveAspect(bool on);
    bool useSpriteMesh() const override { return m_UseSpriteMesh; }
    void set_useSpriteMesh(bool on);
    // Whether Sliced and Tiled draw their centre.
    bool fillCenter() const override { return m_FillCenter; }
    void set_fillCenter(bool on);
    FillMethod fillMethod() const override { return m_FillMethod; }
    // Also resets fillOrigin to 0.
    void set_fillMethod(FillMethod m);
    float fillAmount() const override { return m_FillAmount; }
    // Clamped to 0..1 first.
    void set_fillAmount(float v);
    bool fillClockwise() const override { return m_FillClockwise; }
    void set_fillClockwise(bool on);
    int fillOrigin() const override { return m_FillOrigin; }
    void set_fillOrigin(int v);
    float pixelsPerUnitMultiplier() const { return m_PixelsPerUnitMultiplier; }
    // Raised to 0.01 when below.
    void set_pixelsPerUnitMultiplier(float v);

    // Sprite pixels per canvas unit: the sprite's pixelsPerUnit (100 without one)
    // over the canvas's reference pixels per unit (100 without a canvas).
    float pixelsPerUnit() const override;
    // pixelsPerUnit times the multiplier: the divisor of nine-slice borders.
    float multipliedPixelsPerUnit() const override { return pixelsPerUnit() * m_PixelsPerUnitMultiplier; }
    // The sprite's texture, else the material's main texture, else white.
    std::shared_ptr<Texture> mainTexture() const override;
    // Sizes the rect transform to the sprite in canvas units (anchors collapsed to anchorMin).
    void SetNativeSize();

    Graphic& sourceGraphic() override { return *this; }
    const char* meshErrorLabel() const override { return "Image"; }
    void PopulatePlainQuad(VertexHelper& vh) override { Graphic::OnPopulateMesh(vh); }
    // The sprite's rectangle over the drawing area (fitted to the sprite's aspect
    // ratio when preserveAspect), with the sprite's texture coordinates.
    void GenerateSimpleSprite(VertexHelper& vh, bool preserveAspect) override;

protected:
    // The mesh of the image's type.
    void OnPopulateMesh(VertexHelper& vh) override;

    std::shared_ptr<Sprite> m_Sprite;
    std::shared_ptr<Sprite> m_OverrideSprite;
    Type m_Type = Type::Simple;
    bool m_PreserveAspect = false;
    bool m_FillCenter = true;
    FillMethod m_FillMethod = FillMethod::Radial360;
    float m_FillAmount = 1.0f;
    bool m_FillClockwise = true;
    int m_FillOrigin = 0;
    bool m_UseSpriteMesh = false;
    float m_PixelsPerUnitMultiplier = 1.0f;
};

}  // namespace engine::ui
