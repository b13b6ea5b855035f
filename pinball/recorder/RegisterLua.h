#pragma once

namespace lua { class Registry; }

namespace Corvina {

// Exposes the plinko recorder's components: Bounce (with Bounce.PinBallResult and
// Bounce.Hit), KeyValuePair, Obstacle, SpawnBalls, SpawnObstacles, PinballPlay.
void RegisterPinballRecorderLua(lua::Registry& r);

}  // namespace Corvina
