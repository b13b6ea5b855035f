/*
 * Builds a font asset from a font, a clamped sampling size and a material, making a default
 * material when none is given. A null font yields null.
 */
#include "platform/sdftext/SdfFontAsset.h"

#include <algorithm>

#include "platform/sdftext/SdfShaderProperties.h"

namespace engine::sdftext {

std::shared_ptr<SdfFontAsset> SdfFontAsset::Create(std::shared_ptr<Font> font, int pointSize,
                                                   std::shared_ptr<Material> material) {
    if (!font) return nullptr;
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<SdfFontAsset> a(new SdfFontAsset());
    a->name = font->name;
    a->font_ = std::move(font);
    a->pointSize_ = std::clamp(pointSize, Font::kMinSize, Font::kMaxSize);
    if (!material) {
        using P = SdfShaderProperties;
        material = std::make_shared<Material>(P::DefaultShader());
        material->name = a->name + " Material";
        // GetSdfPadding falls back to this same value when a material's gradient scale is
        // unusable.
        material->SetFloat(P::kGradientScale, float(Font::kDistanceSpread + 1));
        material->SetFloat(P::kWeightNormal, 0.0f);
        material->SetFloat(P::kWeightBold, 0.75f);
        material->SetFloat(P::kFaceDilate, 0.0f);
        material->SetFloat(P::kOutlineWidth, 0.0f);
        material->SetColor(P::kFaceColor, Color::white());
    }
    // A texture already set is kept; otherwise the caller's own material is changed to use the
    // font's atlas.
    if (!material->mainTexture()) material->set_mainTexture(a->font_->texture(GlyphRenderMode::DistanceField));
    a->material_ = std::move(material);
    return a;
}

}  // namespace engine::sdftext
