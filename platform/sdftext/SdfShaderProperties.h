#pragma once
#include <memory>

#include "platform/render/Shader.h"

namespace engine::sdftext {

// The material properties and keywords the distance-field text shaders declare.
// Lengths of the face, outline and underlay are fractions of the field's half
// width (the gradient scale, in texels of the sampling size): 1 reaches the edge
// of the field.
struct SdfShaderProperties {
    static constexpr const char* kGradientScale = "_GradientScale";  // texels from the outline to the field's edge
    static constexpr const char* kWeightNormal = "_WeightNormal";    // extra dilate of regular text
    static constexpr const char* kWeightBold = "_WeightBold";        // extra dilate of bold text
    static constexpr const char* kFaceDilate = "_FaceDilate";        // -1..1
    static constexpr const char* kFaceSoftness = "_FaceSoftness";    // 0..1
    static constexpr const char* kFaceColor = "_FaceColor";
    static constexpr const char* kOutlineWidth = "_OutlineWidth";    // 0..1
    static constexpr const char* kOutlineColor = "_OutlineColor";
    static constexpr const char* kUnderlayColor = "_UnderlayColor";
    static constexpr const char* kUnderlayOffsetX = "_UnderlayOffsetX";  // -1..1
    static constexpr const char* kUnderlayOffsetY = "_UnderlayOffsetY";  // -1..1
    static constexpr const char* kUnderlayDilate = "_UnderlayDilate";    // -1..1
    static constexpr const char* kUnderlaySoftness = "_UnderlaySoftness";  // 0..1
    static constexpr const char* kKeywordUnderlay = "UNDERLAY_ON";
    static constexpr const char* kKeywordUnderlayInner = "UNDERLAY_INNER";
    static constexpr const char* kKeywordMaskSoft = "MASK_SOFT";
    static constexpr const char* kKeywordMaskHard = "MASK_HARD";
    // The shader of the materials font assets make for themselves.
    static constexpr const char* kDefaultShader = "TextSdf/Distance Field";
    // That shader, registered as a built-in program on first use, declaring every
    // property and keyword above and "_MainTex".
    static std::shared_ptr<Shader> DefaultShader();
};

}  // namespace engine::sdftext
