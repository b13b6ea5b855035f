#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Corvina {

// UI object operations for the Lua game.
class UiUtil {
public:
    // Asks the engine to destroy (at the end of the frame) every direct child of
    // parent, from a list taken first. Throws std::invalid_argument for null.
    static void DestroyAllChildren(engine::Transform* parent);
    // Anchored 3D position (0, 0, 0) and local scale (1, 1, 1); nothing for null or
    // for an object without a rect transform.
    static void ResetUIObject(engine::GameObject* obj);
};

}  // namespace Corvina
