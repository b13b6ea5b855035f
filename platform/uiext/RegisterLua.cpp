/*
 * Publishes the curve, shader-effect and soft-mask components to Lua with one call that describes
 * each class to the registry. Each description names its C++ base, so ShaderMaterialEffect is
 * described ahead of the effects built on it. Plain data members are bound as serialized fields.
 * Members that need a conversion or a setter are bound as accessor properties, and those that
 * count as serialized are then added to the class's serializedFields by name.
 */
#include "platform/uiext/RegisterLua.h"

#include "platform/canvas/RectTransform.h"
#include "platform/lua/Registry.h"
#include "platform/render/ObjectRef.h"
#include "platform/uiext/CUIBezierCurve.h"
#include "platform/uiext/CUIGraphic.h"
#include "platform/uiext/ShaderMaterialEffect.h"
#include "platform/uiext/SoftMaskScript.h"

namespace engine::ui::extensions {

namespace {
// Adds no members of its own: the effects differ only in the shader path they return, so naming
// the base class is enough to share its effectMaterial property. E must derive from
// ShaderMaterialEffect.
template <class E>
void ExposeBlend(lua::Registry& r, const std::string& name) {
    r.Class<E, ShaderMaterialEffect>("Engine.UI.Extensions." + name);
}
}  // namespace

void RegisterUiExtensionsLua(lua::Registry& r) {
    r.Class<CUIBezierCurve, Behaviour>("Engine.UI.Extensions.CUIBezierCurve")
        .SerializedField("controlPoints", &CUIBezierCurve::controlPoints)
        .Method("GetPoint", &CUIBezierCurve::GetPoint)
        .Method("ReportSet", &CUIBezierCurve::ReportSet)
        .Method("Refresh", &CUIBezierCurve::Refresh);

    using G = CUIGraphic;
    r.Class<G, Behaviour>("Engine.UI.Extensions.CUIGraphic")
        .SerializedField("isCurved", &G::isCurved)
        .SerializedField("isLockWithRatio", &G::isLockWithRatio)
        .SerializedField("resolution", &G::resolution)
        .SerializedField("refCurvesControlRatioPoints", &G::refCurvesControlRatioPoints)
        .Property("refCurves",
                  [](G& g) {
                      std::vector<CUIBezierCurve*> out;
                      // Lua gets a fresh list of raw pointers, so adding to or removing from it
                      // leaves g.refCurves as it was until the list is assigned back.
                      for (auto& c : g.refCurves) out.push_back(c.get());
                      return out;
                  },
                  [](G& g, std::vector<CUIBezierCurve*> curves) {
                      g.refCurves.assign(curves.begin(), curves.end());
                  })
        .Property("lastColor", [](G& g) { return g.lastColor; })
        .Property("needModifyVertices", [](G& g) { return g.needModifyVertices; })
        .Property("needUpdateColor", [](G& g) { return g.needUpdateColor; })
        .Property("rectTransform", &G::rectTransform)
        .Method("GetBCurveSandwichSpacePoint", [](G& g, float x, float y) { return g.GetBCurveSandwichSpacePoint(x, y); })
        .Method("ReportSet", [](G& g) { g.ReportSet(); })
        .Method("FixTextToRectTrans", [](G& g) { g.FixTextToRectTrans(); })
        .Method("UpdateCurveControlPointPositions", &G::UpdateCurveControlPointPositions)
        .Method("Refresh", &G::Refresh);
    // Bound through accessors rather than SerializedField, so the name is listed as serialized by
    // hand.
    lua::ClassOf<G>().serializedFields.insert("refCurves");

    r.Class<ShaderMaterialEffect, Behaviour>("Engine.UI.Extensions.ShaderMaterialEffect")
        .Property("effectMaterial", [](ShaderMaterialEffect& e) { return e.effectMaterial().get(); });
    ExposeBlend<UIAdditiveEffect>(r, "UIAdditiveEffect");
    ExposeBlend<UILinearDodgeEffect>(r, "UILinearDodgeEffect");
    ExposeBlend<UIMultiplyEffect>(r, "UIMultiplyEffect");
    ExposeBlend<UIScreenEffect>(r, "UIScreenEffect");
    ExposeBlend<UISoftAdditiveEffect>(r, "UISoftAdditiveEffect");
    // Writes from Lua go through the setters, which limit the value to 0..1 and pass it on to a
    // material already made; binding the bare floats would skip both.
    r.Class<UIImageCrop, ShaderMaterialEffect>("Engine.UI.Extensions.UIImageCrop")
        .Property("XCrop", [](UIImageCrop& e) { return e.XCrop; }, &UIImageCrop::SetXCrop)
        .Property("YCrop", [](UIImageCrop& e) { return e.YCrop; }, &UIImageCrop::SetYCrop)
        .Method("SetXCrop", &UIImageCrop::SetXCrop)
        .Method("SetYCrop", &UIImageCrop::SetYCrop);
    lua::ClassOf<UIImageCrop>().serializedFields.insert({"XCrop", "YCrop"});

    // Start copies these settings into the mask material, so a value set from Lua after that
    // changes the component's field but not the material.
    r.Class<SoftMaskScript, Behaviour>("Engine.UI.Extensions.SoftMaskScript")
        .Property("AlphaMask", [](SoftMaskScript& s) { return s.AlphaMask.get(); },
                  [](SoftMaskScript& s, Texture* t) { s.AlphaMask = SharedFrom(t); })
        .SerializedField("CutOff", &SoftMaskScript::CutOff)
        .SerializedField("HardBlend", &SoftMaskScript::HardBlend)
        .SerializedField("FlipAlphaMask", &SoftMaskScript::FlipAlphaMask)
        .Property("maskMaterial", [](SoftMaskScript& s) { return s.maskMaterial().get(); });
    lua::ClassOf<SoftMaskScript>().serializedFields.insert("AlphaMask");
}

}  // namespace engine::ui::extensions
