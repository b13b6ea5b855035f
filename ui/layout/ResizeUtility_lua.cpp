/*
 * Exposes the aspect fitters and the MatchMode enum to Lua. The fitters are registered as
 * Behaviours whose settings are serialized fields bound straight to the public members, so a value
 * written by a script is picked up by the next Update.
 */
#include "platform/lua/Registry.h"
#include "ui/layout/RegisterLua.h"
#include "ui/layout/ResizeUtility.h"
#include "ui/layout/ScaleByParent.h"
#include "ui/layout/ScaleToParent.h"

namespace Corvina {

// The three aspect fitters share their settings' names; each is exposed with its own.
void ExposeAspectFitters(lua::Registry& r) {
    using namespace UI;
    // The numbers repeat those of the C++ enum and must change together with it.
    r.Enum<MatchMode>("Corvina.UI.MatchMode", {{"Expand", 0}, {"Shrink", 1}});
    // AdjustTransform exists only on this fitter. The size recorded in Awake is not exposed, so
    // scripts cannot change the base it scales from.
    r.Class<ResizeUtility, engine::Behaviour>("Corvina.UI.ResizeUtility")
        .SerializedField("TargetTransform", &ResizeUtility::TargetTransform)
        .SerializedField("SrcTransform", &ResizeUtility::SrcTransform)
        .SerializedField("AdjustTransform", &ResizeUtility::AdjustTransform)
        .SerializedField("Direction", &ResizeUtility::Direction)
        .SerializedField("Percent", &ResizeUtility::Percent);
    r.Class<ScaleByParent, engine::Behaviour>("Corvina.UI.ScaleByParent")
        .SerializedField("TargetTransform", &ScaleByParent::TargetTransform)
        .SerializedField("SrcTransform", &ScaleByParent::SrcTransform)
        .SerializedField("Direction", &ScaleByParent::Direction)
        .SerializedField("Percent", &ScaleByParent::Percent);
    // Inside this class MatchMode names the field as well as the enum type; the member pointer
    // here refers to the field.
    r.Class<ScaleToParent, engine::Behaviour>("Corvina.UI.ScaleToParent")
        .SerializedField("ParentTransform", &ScaleToParent::ParentTransform)
        .SerializedField("SelfTransform", &ScaleToParent::SelfTransform)
        .SerializedField("preferredSize", &ScaleToParent::preferredSize)
        .SerializedField("Direction", &ScaleToParent::Direction)
        .SerializedField("Percent", &ScaleToParent::Percent)
        .SerializedField("MatchMode", &ScaleToParent::MatchMode);
}

}  // namespace Corvina
