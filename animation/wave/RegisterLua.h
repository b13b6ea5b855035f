#pragma once

namespace lua {
class Registry;
}

namespace Corvina {

// Exposes the light chasers: BaseWaveGen, LoopWaveGen, PingPongWaveGen,
// StretchWaveGen, WaveCell and WaveImage. Call once per process.
void RegisterAnimationWaveLua(lua::Registry& r);

void ExposeWaveGenerators(lua::Registry& r);

}  // namespace Corvina
