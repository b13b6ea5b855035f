#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace engine {
class Camera;
}

namespace Corvina {
class AnimationCtrllerBase;
}

namespace Corvina::CameraEx {

// Switches the animation controller of its object on while the object's screen x
// lies within its range (the screen widened by how far the entry's content reaches)
// and off otherwise, whenever the manager re-evaluates its group. It registers with
// the manager when it wakes and leaves when destroyed; the range is fixed then.
// Main thread only.
class ScreenSwitchUpdateConfig : public engine::Behaviour {
public:
    int intType = 0;                          // group type
    engine::Vector2 sizeModified;             // x: reach left of the position, y: right, in pixels
    engine::Handle<AnimationCtrllerBase> _animationCtrllerBase;
    engine::Handle<engine::Camera> worldCamera;  // of the canvas on this object; none for an overlay
    engine::Vector2 _range;                   // (low, high) screen x counting as on screen
    int _managedIndex = -1;                   // the manager's index; -1 when not registered

    void Awake() override;
    void OnDestroy() override;

    // Switches the controller by whether the screen x is within _range (ends included).
    virtual void UpdatePosition();

protected:
    // The screen x of the object's world position through worldCamera.
    float ScreenX() const;
    float ScreenX(const engine::Vector3& world) const;
    // Joins group intType of the manager, if there is one.
    void RegisterWithManager();
    void SwitchController(float x);

private:
    int registeredType_ = 0;  // the group the index belongs to, whatever intType becomes
};

}  // namespace Corvina::CameraEx
