#pragma once
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/text/Font.h"

namespace engine::sdftext {

// A font as the distance-field text uses it: the source font, the pixel size its
// glyph fields are sampled at, the material texts draw with by default (its main
// texture is the font's distance-field atlas). Characters the font lacks draw as
// its missing-glyph box (there are no fallback fonts).
class SdfFontAsset : public Object {
public:
    // A font asset over font, sampled at pointSize (clamped to the font's sizes),
    // with a material of the default distance-field shader when material is null.
    static std::shared_ptr<SdfFontAsset> Create(std::shared_ptr<Font> font, int pointSize = 48,
                                                std::shared_ptr<Material> material = nullptr);

    const std::shared_ptr<Font>& sourceFont() const { return font_; }
    int samplingPointSize() const { return pointSize_; }
    const std::shared_ptr<Material>& material() const { return material_; }
    const std::shared_ptr<Texture2D>& atlasTexture() const { return font_->texture(GlyphRenderMode::DistanceField); }

private:
    SdfFontAsset() = default;
    std::shared_ptr<Font> font_;
    int pointSize_ = 48;
    std::shared_ptr<Material> material_;
};

}  // namespace engine::sdftext
