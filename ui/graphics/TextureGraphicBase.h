#pragma once
#include <memory>

#include "platform/canvas/ICanvasRaycastFilter.h"
#include "platform/canvas/ILayoutElement.h"
#include "platform/canvas/MaskableGraphic.h"
#include "platform/math/Vector4.h"
#include "platform/render/Texture2D.h"

namespace Corvina {

// The image behaviour shared by the custom canvas graphics over a plain texture
// (m_MainTex): main texture and material fallbacks, the texture rule for pixels
// per unit, drawing rectangle, layout sizes, material update and hit test. No
// sprite, no image type, no atlas tracking. Main thread only.
class TextureGraphicBase : public engine::ui::MaskableGraphic,
                           public engine::ui::ILayoutElement,
                           public engine::ui::ICanvasRaycastFilter {
public:
    engine::Texture2D* mainTex() const { return m_MainTex && !m_MainTex->IsDestroyed() ? m_MainTex.get() : nullptr; }
    void set_mainTex(std::shared_ptr<engine::Texture2D> t);
    bool preserveAspect() const { return m_PreserveAspect; }
    void set_preserveAspect(bool on);
    float alphaHitTestMinimumThreshold() const { return hitThreshold(); }
    void set_alphaHitTestMinimumThreshold(float v) { hitThreshold() = v; }
    float eventAlphaThreshold() const { return 1.0f - hitThreshold(); }
    void set_eventAlphaThreshold(float v) { hitThreshold() = 1.0f - v; }

    // 100 ÷ the canvas's reference pixels per unit, or 1 without a canvas.
    float pixelsPerUnit() const;
    // m_MainTex, else the material's main texture, else the white texture.
    std::shared_ptr<engine::Texture> mainTexture() const override;

    // The rectangle drawn into: the pixel-adjusted rectangle fitted to the
    // texture's aspect when asked; zero without m_MainTex.
    engine::Vector4 GetDrawingDimensions(bool preserveAspect) const;

    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float minWidth() const override { return 0; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1; }
    float minHeight() const override { return 0; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1; }
    int layoutPriority() const override { return 0; }

    bool IsRaycastLocationValid(engine::Vector2 screenPoint, engine::Camera* eventCamera) override;

    std::shared_ptr<engine::Texture2D> m_MainTex;
    bool m_PreserveAspect = false;
    // A direct field write from a prefab or Lua: redraw everything.
    void OnFieldWritten() { SetAllDirty(); }

protected:
    explicit TextureGraphicBase(const char* errorLabel) : errorLabel_(errorLabel) {}
    // The texture rule: while active, one material (for rendering) and the main
    // texture; the alpha slot is cleared when m_MainTex is missing.
    void UpdateMaterial() override;
    // Where the class keeps its hit threshold (its serialized name differs per class).
    virtual float& hitThreshold() = 0;
    virtual float hitThreshold() const = 0;

private:
    const char* errorLabel_;
};

}  // namespace Corvina
