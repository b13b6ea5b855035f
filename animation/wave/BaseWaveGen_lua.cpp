/*
 * Publishes the generators and cells to the Lua registry, base classes before the classes derived
 * from them. The strings are the names that prefabs and scripts use, so changing one breaks
 * whatever mentions it. Settings go in as serialized fields, whereas PassedTime, which is run
 * state, goes in as a plain field.
 */
#include "animation/wave/LoopWaveGen.h"
#include "animation/wave/PingPongWaveGen.h"
#include "animation/wave/RegisterLua.h"
#include "animation/wave/StretchWaveGen.h"
#include "animation/wave/WaveImage.h"
#include "platform/lua/EngineTypes.h"
#include "platform/lua/Registry.h"

namespace Corvina {

void ExposeWaveGenerators(lua::Registry& r) {
    using Base = BaseWaveGen;
    // Lua can call UpdatePercent in two ways: without an argument it relights the cells for the
    // current PassedTime, even when stopped; with a time step it adds that step first, and does
    // nothing unless playing. The lambdas pick the overload. Assigning playing flips just the flag
    // and leaves PassedTime and the cells as they are.
    r.Class<Base, engine::Behaviour>("BaseWaveGen")
        .SerializedField("Duration", &Base::Duration)
        .SerializedField("Loop", &Base::Loop)
        .SerializedField("Delay", &Base::Delay)
        .SerializedField("Curve", &Base::Curve)
        .SerializedField("Cells", &Base::Cells)
        .SerializedField("CellInterval", &Base::CellInterval)
        .SerializedField("FixedTime", &Base::FixedTime)
        .SerializedField("ScaledTime", &Base::ScaledTime)
        .Field("PassedTime", &Base::PassedTime)
        .Property("playing", &Base::playing, [](Base& g, bool p) { g.set_playing(p); })
        .Method("StartPlay", [](Base& g) { g.StartPlay(); })
        .Method("StopPlay", [](Base& g) { g.StopPlay(); })
        .Method("ResetPlayParam", [](Base& g) { g.ResetPlayParam(); })
        .Method("UpdatePercent", [](Base& g) { g.UpdatePercent(); })
        .Method("UpdatePercent", [](Base& g, float deltaTime) { g.UpdatePercent(deltaTime); })
        .Method("IsShouldPlay", &Base::IsShouldPlay)
        .Method("RecheckPlaying", &Base::RecheckPlaying);
    r.Class<LoopWaveGen, Base>("LoopWaveGen")
        .SerializedField("LoopDelay", &LoopWaveGen::LoopDelay)
        .SerializedField("StartIndex", &LoopWaveGen::StartIndex)
        .Method("AddingPassTimes", &LoopWaveGen::AddingPassTimes);
    r.Class<PingPongWaveGen, Base>("PingPongWaveGen")
        .SerializedField("ReplayDelay", &PingPongWaveGen::ReplayDelay)
        .Method("AddingPassTime", &PingPongWaveGen::AddingPassTime);
    r.Class<StretchWaveGen, Base>("StretchWaveGen")
        .SerializedField("LoopDelay", &StretchWaveGen::LoopDelay)
        .SerializedField("BackDelay", &StretchWaveGen::BackDelay)
        .Method("AddingPassTime", &StretchWaveGen::AddingPassTime);

    // Both calls are pure virtual in WaveCell, so a script reaches the derived cell's version
    // through them.
    r.Class<WaveCell, engine::Behaviour>("WaveCell")
        .Method("UpdatePercent", [](WaveCell& c, float percent) { c.UpdatePercent(percent); })
        .Method("Quiet", [](WaveCell& c) { c.Quiet(); });
    r.Class<WaveImage, WaveCell>("WaveImage")
        .SerializedField("SrcImage", &WaveImage::SrcImage)
        .SerializedField("Curve", &WaveImage::Curve)
        .SerializedField("ColorGradient", &WaveImage::ColorGradient);
}

}  // namespace Corvina
