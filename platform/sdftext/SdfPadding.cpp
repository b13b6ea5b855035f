/*
 * Works out how far glyph quads must grow to hold a material's effects. FromMaterial collects the
 * style lengths, and GetSdfPadding combines them with weight, masking and extra padding, scaling
 * the larger of the face and underlay reach to texels.
 */
#include "platform/sdftext/SdfPadding.h"

#include <algorithm>
#include <cmath>

#include "platform/sdftext/SdfShaderProperties.h"
#include "platform/text/Font.h"

namespace engine::sdftext {

using P = SdfShaderProperties;

SdfStyleExtents SdfStyleExtents::FromMaterial(const Material& mat) {
    SdfStyleExtents s;
    s.faceSoftness = mat.GetFloat(P::kFaceSoftness);
    s.faceDilate = mat.GetFloat(P::kFaceDilate);
    s.outlineThickness = mat.GetFloat(P::kOutlineWidth);
    // With both keywords off the underlay lengths stay zero, so leftover values in the material do
    // not widen the quads.
    if (mat.IsKeywordEnabled(P::kKeywordUnderlay) || mat.IsKeywordEnabled(P::kKeywordUnderlayInner)) {
        s.underlayOffsetX = mat.GetFloat(P::kUnderlayOffsetX);
        s.underlayOffsetY = mat.GetFloat(P::kUnderlayOffsetY);
        s.underlaySoftness = mat.GetFloat(P::kUnderlaySoftness);
        s.underlayDilate = mat.GetFloat(P::kUnderlayDilate);
    }
    return s;
}

bool IsMaskingMaterial(const Material& mat) {
    return mat.IsKeywordEnabled(P::kKeywordMaskSoft) || mat.IsKeywordEnabled(P::kKeywordMaskHard);
}

bool IsDistanceFieldMaterial(const Material& mat) { return mat.HasProperty(P::kWeightNormal); }

float GetSdfPadding(const Material& mat, const SdfStyleExtents& s, bool enableExtraPadding, bool isBold, bool isMasking,
                    bool isDistanceField) {
    const float extra = enableExtraPadding ? 4.0f : 0.0f;
    if (!isDistanceField) return extra;
    float gradient = mat.GetFloat(P::kGradientScale);
    // The negated test also catches NaN.
    if (!(gradient > 0.0f) || !std::isfinite(gradient)) gradient = float(Font::kDistanceSpread + 1);
    const float weight = mat.GetFloat(isBold ? P::kWeightBold : P::kWeightNormal);
    // Bold weight 0.75 with outline 0.1 and no dilate or softness reaches 0.85 of the gradient
    // scale. A negative dilate can cancel the weight but not eat into the outline.
    const float face = std::max(0.0f, s.faceDilate + weight) + s.outlineThickness + s.faceSoftness;
    const float underlay = std::max(0.0f, s.underlayDilate) + s.underlaySoftness +
                           std::max(std::fabs(s.underlayOffsetX), std::fabs(s.underlayOffsetY));
    float reach = std::max(face, underlay);
    // clamp would let NaN through, so a reach that is not finite counts as the full 1.
    if (!std::isfinite(reach)) reach = 1.0f;
    return gradient * std::clamp(reach, 0.0f, 1.0f) + (isMasking ? 1.0f : 0.0f) + extra;
}

}  // namespace engine::sdftext
