#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/canvas/ICanvasRaycastFilter.h"
#include "platform/canvas/ILayoutElement.h"
#include "platform/canvas/ImageMeshSource.h"
#include "platform/canvas/MaskableGraphic.h"
#include "platform/core/ISerializationCallbackReceiver.h"
#include "platform/math/Vector4.h"
#include "platform/render/Sprite.h"

namespace Corvina {

class SpriteAtlasTracking;

// Image types and fill settings of the typed sprite graphics (numbers as stored).
using ImageType = engine::ui::ImageType;
using FillMethod = engine::ui::FillMethod;

// The image behaviour shared by the custom canvas graphics over a sprite: sprite
// and override sprite, the material and main texture handed to the canvas
// renderer, pixels per unit, the drawing rectangle, layout sizes, the alpha hit
// test and late atlas binding. A concrete graphic picks its variants in its
// constructor (Variant), adds its fields and generates its own mesh. Main thread only.
class SpriteGraphicBase : public engine::ui::MaskableGraphic,
                          public engine::ui::ILayoutElement,
                          public engine::ui::ICanvasRaycastFilter,
                          public engine::ISerializationCallbackReceiver,
                          public engine::ui::ImageMeshSource {
public:
    // How pixels per unit are found and whether image types, fill and after-load
    // repair apply (typed graphics).
    struct Variant {
        bool multiplier = false;  // multiplied pixels per unit, cached canvas reference
        bool typed = true;
        const char* errorLabel = "CustomImage";
    };

    // --- properties (setters compare first and do nothing on an equal value)
    engine::Sprite* sprite() const { return Present(m_Sprite) ? m_Sprite.get() : nullptr; }
    // Stores, requests a full rebuild, then tracks the graphic while its atlas is missing.
    void set_sprite(std::shared_ptr<engine::Sprite> s);
    // The active sprite (override sprite when present, else the sprite).
    engine::Sprite* overrideSprite() const { return activeSprite(); }
    void set_overrideSprite(std::shared_ptr<engine::Sprite> s);
    engine::Sprite* activeSprite() const override;
    bool hasBorder() const;

    ImageType type() const override { return m_Type; }
    void set_type(ImageType t);
    bool preserveAspect() const override { return m_PreserveAspect; }
    void set_preserveAspect(bool on);
    bool fillCenter() const override { return m_FillCenter; }
    void set_fillCenter(bool on);
    FillMethod fillMethod() const override { return m_FillMethod; }
    // Also resets fillOrigin to 0.
    void set_fillMethod(FillMethod m);
    float fillAmount() const override { return m_FillAmount; }
    // Clamped to 0..1 before the comparison.
    void set_fillAmount(float v);
    bool fillClockwise() const override { return m_FillClockwise; }
    void set_fillClockwise(bool on);
    int fillOrigin() const override { return m_FillOrigin; }
    void set_fillOrigin(int v);
    bool useSpriteMesh() const override { return m_UseSpriteMesh; }
    void set_useSpriteMesh(bool on);
    float alphaHitTestMinimumThreshold() const { return m_AlphaHitTestMinimumThreshold; }
    void set_alphaHitTestMinimumThreshold(float v) { m_AlphaHitTestMinimumThreshold = v; }
    float eventAlphaThreshold() const { return 1.0f - m_AlphaHitTestMinimumThreshold; }
    void set_eventAlphaThreshold(float v) { m_AlphaHitTestMinimumThreshold = 1.0f - v; }
    float pixelsPerUnitMultiplier() const { return m_PixelsPerUnitMultiplier; }
    // Raised to 0.01 when below; always requests a vertex rebuild.
    void set_pixelsPerUnitMultiplier(float v);
    bool tracked() const { return m_Tracked; }

    // Canvas units per sprite texel divisor (see Variant). Never 0 unless a canvas's
    // reference pixels per unit is infinite; infinite when that reference is 0.
    float pixelsPerUnit() const override;
    // pixelsPerUnit times the multiplier (the multiplier variant; else pixelsPerUnit).
    float multipliedPixelsPerUnit() const override;

    // The texture the canvas renderer receives: the active sprite's (null while its
    // atlas is missing), else the material's main texture, else the white texture.
    std::shared_ptr<engine::Texture> mainTexture() const override;
    // The assigned material, else the ETC1 default for sprites with an alpha texture, else the default.
    std::shared_ptr<engine::Material> material() const override;

    // Sizes the rect transform to the active sprite in canvas units.
    virtual void SetNativeSize();

    // --- layout element
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float minWidth() const override { return 0; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1; }
    float minHeight() const override { return 0; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1; }
    int layoutPriority() const override { return 0; }

    // --- raycast filter: the alpha hit test.
    bool IsRaycastLocationValid(engine::Vector2 screenPoint, engine::Camera* eventCamera) override;

    // --- serialization callbacks: repairs fill settings of typed graphics after loading.
    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override;

    // The area the active sprite's visible texels cover (xMin, yMin, xMax, yMax),
    // fitted to its aspect when preserveAspect; nothing without an active sprite or
    // when its rect rounds to zero texels (nothing must be drawn then).
    std::optional<engine::Vector4> GetDrawingDimensions(bool preserveAspect) const;
    // Nine-slice borders (canvas units) shrunk to fit rect; adjusted (unsnapped) by
    // the rect transform's own rectangle first.
    engine::Vector4 GetAdjustedBorders(engine::Vector4 border, const engine::Rect& adjustedRect) const;
    // Fits r to aspect ratio a (width / height), keeping it anchored at the pivot.
    engine::Rect FitToAspect(engine::Rect r, float a) const;

    const Variant& variant() const { return variant_; }
    // The class-wide list this graphic waits on for its atlas.
    virtual SpriteAtlasTracking& atlasTracking() const = 0;
    // The graphic's simple mesh (Simple without sprite mesh, and Sliced without
    // border): its own per graphic class.
    void GenerateSimpleSprite(engine::ui::VertexHelper& vh, bool preserveAspect) override;
    // The canvas system's plain quad over the pixel-adjusted rectangle in the graphic colour.
    void PopulatePlainQuad(engine::ui::VertexHelper& vh) override { Graphic::OnPopulateMesh(vh); }
    engine::ui::Graphic& sourceGraphic() override { return *this; }
    const char* meshErrorLabel() const override { return variant_.errorLabel; }

    void OnEnable() override;
    void OnDisable() override;
    void OnCanvasHierarchyChanged() override;

    // Serialized fields, read and written by prefabs and Lua under these names.
    std::shared_ptr<engine::Sprite> m_Sprite;
    std::shared_ptr<engine::Sprite> m_OverrideSprite;
    ImageType m_Type = ImageType::Simple;
    bool m_PreserveAspect = false;
    bool m_FillCenter = true;
    FillMethod m_FillMethod = FillMethod::Radial360;
    float m_FillAmount = 1.0f;
    bool m_FillClockwise = true;
    int32_t m_FillOrigin = 0;
    float m_AlphaHitTestMinimumThreshold = 0.0f;
    bool m_Tracked = false;
    bool m_UseSpriteMesh = false;
    float m_PixelsPerUnitMultiplier = 1.0f;
    mutable float m_CachedReferencePixelsPerUnit = 100.0f;

    // A direct field write from a prefab or Lua: redraw everything, track the atlas.
    void OnFieldWritten();

protected:
    explicit SpriteGraphicBase(Variant v) : variant_(v) {}
    void UpdateMaterial() override;
    // The graphic's step after the base material update; the default is the sprite alpha rule.
    virtual void UpdateMaterialStep();
    // Puts the graphic on its class's list while its active sprite has no texture.
    void TrackSprite();
    static bool Present(const std::shared_ptr<engine::Sprite>& s) { return s && !s->IsDestroyed(); }

private:
    // Texel coordinates of a local point from the rectangle's lower left corner.
    engine::Vector2 MapToTexels(engine::Vector2 local, const engine::Rect& r) const;
    Variant variant_;
};

}  // namespace Corvina
