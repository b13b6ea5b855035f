#pragma once

namespace engine {
class GameObject;
}

namespace Corvina {

// True when go is active in the hierarchy and every canvas on it and on its
// ancestors is enabled: what the time-driven effects need to play.
bool IsShownOnCanvas(const engine::GameObject* go);

}  // namespace Corvina
