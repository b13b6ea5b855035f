/*
 * Makes the canvas-driven effects scriptable by registering a shared base and two effects built on
 * it with the Lua registry. The base comes first and is named as the parent of the other two, so
 * its playback fields and methods are listed once and each derived entry adds just its own.
 */
#include "animation/effects/FrameAnimation.h"
#include "animation/effects/RegisterLua.h"
#include "animation/effects/RotatingObject.h"
#include "platform/lua/EngineTypes.h"
#include "platform/lua/Registry.h"

namespace Corvina {

void ExposePlayingWithCanvas(lua::Registry& r) {
    using Base = PlayingWithCanvasBase;
    // ResetPlayParam and RecheckIsPlaying go through lambdas, which fix what Lua sees: no
    // arguments and no result, whatever the C++ methods offer.
    r.Class<Base, engine::Behaviour>("PlayingWithCanvasBase")
        .Field("Duration", &Base::Duration)
        .Field("Curve", &Base::Curve)
        .Field("FixedTime", &Base::FixedTime)
        .Field("ScaledTime", &Base::ScaledTime)
        .Field("PassTimes", &Base::PassTimes)
        .Field("playing", &Base::playing)
        .Method("StartPlay", &Base::StartPlay)
        .Method("StopPlay", &Base::StopPlay)
        .Method("ResetPlayParam", [](Base& b) { b.ResetPlayParam(); })
        .Method("RecheckIsPlaying", [](Base& b) { b.RecheckIsPlaying(); });
    r.Class<FrameAnimation, Base>("FrameAnimation")
        .Field("HorCount", &FrameAnimation::HorCount)
        .Field("ColCount", &FrameAnimation::ColCount)
        .Field("StartFrame", &FrameAnimation::StartFrame)
        .Field("RandomStartFrame", &FrameAnimation::RandomStartFrame)
        .Method("RandomDuration", &FrameAnimation::RandomDuration);
    r.Class<RotatingObject, Base>("RotatingObject")
        .Field("StartRotation", &RotatingObject::StartRotation)
        .Field("EndRotation", &RotatingObject::EndRotation);
}

}  // namespace Corvina
