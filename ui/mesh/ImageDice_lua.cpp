/*
 * Binds the die, its path key frames and the dice controller to Lua. Each class is built up on the
 * registry object it is given: fields go straight to the C++ members, while references and the
 * texture pass through getter and setter pairs. The value type MovementPos is registered before
 * the die, whose movementPath is made of it.
 */
#include "platform/lua/Registry.h"
#include "platform/render/ObjectRef.h"
#include "ui/mesh/DicesCtrller.h"
#include "ui/mesh/ImageDice.h"
#include "ui/mesh/MeshImageLua.h"

namespace lua {
// Has to stand before the first use that would instantiate Convert for this type; movementPath and
// the result of computeMovementKeyFrame both need the conversion.
template <> struct Convert<Corvina::MovementPos> : ValueConvert<Corvina::MovementPos> {};
}  // namespace lua

namespace Corvina {

namespace {
using D = ImageDice;
using Rt = engine::RectTransform;

// A rect transform reference set in the editor.
auto Ref(engine::Handle<Rt> D::*member) {
    // Both lambdas capture the member pointer by value, so they stay valid after Ref returns. The
    // getter gives null for a reference that is not set.
    return std::pair{[member](D& d) { return (d.*member).get(); }, [member](D& d, Rt* t) { d.*member = t; }};
}
}  // namespace

void ExposeImageDice(lua::Registry& r) {
    r.Value<MovementPos>("DicesCtrller.MovementPos")
        .Static("New", [](engine::Vector3 p, float c) { return MovementPos{p, c}; })
        .Field("position", &MovementPos::position)
        .Field("cumulativeLength", &MovementPos::cumulativeLength);
    // The Lua base is SpriteGraphicBase although the C++ class derives from MeshImageBase; the
    // mesh image fields are added by the call below.
    auto c = r.Class<D, SpriteGraphicBase>("ImageDice");
    ExposeMeshImageFields(c);
    auto refs = [&](const char* name, engine::Handle<Rt> D::*member) {
        auto [get, set] = Ref(member);
        c.Property(name, get, set);
    };
    refs("m_ShadowRect", &D::m_ShadowRect);
    refs("m_EnterPosition", &D::m_EnterPosition);
    refs("m_InitPosition", &D::m_InitPosition);
    refs("m_BackPosition0", &D::m_BackPosition0);
    refs("m_BackPosition1", &D::m_BackPosition1);
    // The m_RotTex setter marks the material dirty because UpdateMaterialStep is what writes the
    // texture. The plain fields take script values unchecked, so the die's own methods test the
    // face count and clamp curIndex.
    c.ReadOnlyStaticField("twoPI", &D::twoPI)
        .Static("wrap", &D::wrap)
        .Static("computeMovementKeyFrame",
                [](engine::Vector4 box, engine::Vector4 movement, float cumulative) {
                    // The C++ function updates movement through a reference. Here that is the
                    // lambda's own parameter, so the script receives only the key frame.
                    return D::computeMovementKeyFrame(box, movement, cumulative);
                })
        .Property("m_RotTex", [](D& d) { return d.m_RotTex.get(); },
                  [](D& d, engine::Texture2D* t) { d.m_RotTex = engine::SharedFrom(t), d.SetMaterialDirty(); })
        .Field("m_SixFace", &D::m_SixFace)
        .Field("curIndex", &D::curIndex)
        .Field("curRotation", &D::curRotation)
        .Field("curRadius", &D::curRadius)
        .Field("m_EnterRotateSpeedRange", &D::m_EnterRotateSpeedRange)
        .Field("m_DurationRange", &D::m_DurationRange)
        .Field("m_RollRange", &D::m_RollRange)
        .Field("m_NRollRange", &D::m_NRollRange)
        .Field("m_PathAnimationCurve", &D::m_PathAnimationCurve)
        .Field("m_AnimationCurve0", &D::m_AnimationCurve0)
        .Field("resetTime", &D::resetTime)
        .Field("duration", &D::duration)
        .Field("durationPos", &D::durationPos)
        .Field("movementPath", &D::movementPath)
        .Field("compareTime", &D::compareTime)
        .Field("needCompute", &D::needCompute)
        .Field("totalLength", &D::totalLength)
        .Method("Init", &D::Init)
        .Method("GetCurrentIndex", &D::GetCurrentIndex)
        .Method("SetIndex", &D::SetIndex)
        .Method("SetCertainIndex", &D::SetCertainIndex)
        .Method("Roll", &D::Roll)
        .Method("RollTo", &D::RollTo)
        .Method("EnterAnimation", &D::EnterAnimation)
        .Method("ResetEnterPosition", &D::ResetEnterPosition)
        .Method("MoveTo", &D::MoveTo)
        .Method("evaluatePath", &D::evaluatePath)
        .Method("JudgeStopPosition", &D::JudgeStopPosition);
}

void ExposeDicesCtrller(lua::Registry& r) {
    using C = DicesCtrller;
    // The editor fields are exposed for prefabs; the game calls the two operations.
    r.Class<C, engine::Behaviour>("DicesCtrller")
        .Method("ComputeMovementPath", &C::ComputeMovementPath)
        .Method("Roll", &C::Roll)
        .Field("m_LaunchAngleRange", &C::m_LaunchAngleRange)
        .Field("m_LaunchPathRange", &C::m_LaunchPathRange)
        .Field("m_AllowIntersect", &C::m_AllowIntersect)
        .Field("m_AdditionalDist", &C::m_AdditionalDist)
        .Field("m_MaxTryCount", &C::m_MaxTryCount)
        .Field("m_InitPosDist", &C::m_InitPosDist)
        .Field("m_MarchDistPer", &C::m_MarchDistPer)
        .Property("m_DiceList", [](C& c) {
                      // Builds a new list on each read, so changing it does not alter m_DiceList;
                      // a script assigns a whole list instead. Null entries keep their place.
                      std::vector<ImageDice*> out;
                      for (auto& h : c.m_DiceList) out.push_back(h.get());
                      return out;
                  },
                  [](C& c, std::vector<ImageDice*> v) { c.m_DiceList.assign(v.begin(), v.end()); });
}

}  // namespace Corvina
