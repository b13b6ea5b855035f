#pragma once
#include <memory>

#include "platform/canvas/MaskableGraphic.h"
#include "platform/math/Rect.h"

namespace engine::ui {

// A graphic that draws a texture, or the part uvRect of it.
class RawImage : public MaskableGraphic {
public:
    const std::shared_ptr<Texture>& texture() const { return m_Texture; }
    // Stores and requests a full rebuild when changed.
    void set_texture(std::shared_ptr<Texture> t);
    Rect uvRect() const { return m_UVRect; }
    // Stores and requests a vertex rebuild when changed.
    void set_uvRect(const Rect& r);

    // The texture when present, else the material's main texture, else white.
    std::shared_ptr<Texture> mainTexture() const override;
    // Sizes the rect transform to the texture's pixels times uvRect's size.
    void SetNativeSize();

protected:
    // The rectangle's quad with texture coordinates from uvRect.
    void OnPopulateMesh(VertexHelper& vh) override;

    std::shared_ptr<Texture> m_Texture;
    Rect m_UVRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace engine::ui
