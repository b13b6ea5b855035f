#pragma once
#include "platform/render/Material.h"

namespace engine::sdftext {

// The style lengths the padding depends on (fractions of the field's half width).
struct SdfStyleExtents {
    float faceSoftness = 0.0f, faceDilate = 0.0f, outlineThickness = 0.0f;
    float underlayOffsetX = 0.0f, underlayOffsetY = 0.0f, underlaySoftness = 0.0f, underlayDilate = 0.0f;

    // The material's own values; the underlay's only while one of its keywords is on.
    static SdfStyleExtents FromMaterial(const Material& mat);
};

// How far, in texels of the sampling size, glyph quads reach past the outline so
// that dilate, outline, softness and underlay are not cut off. For a distance
// field: gradientScale x min(1, max(face, underlay)), where
//   face     = max(0, faceDilate + weight) + outlineThickness + faceSoftness,
//   underlay = max(0, underlayDilate) + underlaySoftness + max(|offsetX|, |offsetY|),
// weight being the material's bold or normal weight, gradientScale the material's
// (the fonts' spread + 1 when unset); plus 1 texel while masking (a soft mask's
// edge reads the border) and 4 with extra padding. A bitmap (non-distance-field)
// material gets 4 with extra padding, else 0.
float GetSdfPadding(const Material& mat, const SdfStyleExtents& style, bool enableExtraPadding, bool isBold,
                    bool isMasking, bool isDistanceField);

// True when the material masks (a mask keyword is on).
bool IsMaskingMaterial(const Material& mat);
// True when the material is a distance-field one: it has the normal-weight property.
bool IsDistanceFieldMaterial(const Material& mat);

}  // namespace engine::sdftext
