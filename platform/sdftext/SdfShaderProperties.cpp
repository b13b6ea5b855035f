/*
 * Looks the default distance-field text shader up by name and registers the full declaration only
 * when none is found, so repeated calls, and materials made from them, do not register it again.
 */
#include "platform/sdftext/SdfShaderProperties.h"

namespace engine::sdftext {

std::shared_ptr<Shader> SdfShaderProperties::DefaultShader() {
    if (auto s = Shader::Find(kDefaultShader)) return s;
    ShaderDeclaration d;
    d.properties = {"_MainTex", kGradientScale, kWeightNormal, kWeightBold, kFaceDilate, kFaceSoftness, kFaceColor,
                    kOutlineWidth, kOutlineColor, kUnderlayColor, kUnderlayOffsetX, kUnderlayOffsetY, kUnderlayDilate,
                    kUnderlaySoftness};
    d.keywords = {kKeywordUnderlay, kKeywordUnderlayInner, kKeywordMaskSoft, kKeywordMaskHard};
    d.renderQueue = 3000;
    return Shader::RegisterBuiltin(kDefaultShader, d);
}

}  // namespace engine::sdftext
