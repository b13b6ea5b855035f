#pragma once

namespace Corvina {

// Registers the launch scene "GameLaunch" and the built-in resources it loads:
// "Prefabs/GameLaunch/DefaultBG" (background with the progress slider) and
// "Prefabs/GameFix/GameFix" (the maintenance dialog).
void RegisterLaunchScene();

}  // namespace Corvina
