#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace engine {

// A component with the engine's lifecycle callbacks. Order on an active object:
// Awake and OnEnable inside AddComponent; Start before its first Update;
// then per frame FixedUpdate (0..n), Update, LateUpdate; OnApplicationPause and
// OnApplicationQuit when the application says so; OnDisable when disabled or
// deactivated; OnDisable then OnDestroy when destroyed (children before parents).
// A component added to an inactive object gets Awake and OnEnable on activation.
class Behaviour : public Component {
public:
    Behaviour();
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    // Enables or disables; runs OnEnable / OnDisable when that changes activity.
    void set_enabled(bool on);
    // Enabled and its game object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Starts a routine owned by this component; it stops when the component is
    // destroyed or its object deactivated. The first step runs at once.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The object's rect transform changed size (its own or an ancestor's rectangle).
    virtual void OnRectTransformDimensionsChange() {}
    // A canvas on the object or above it was enabled or disabled, or the object moved to another parent.
    virtual void OnCanvasHierarchyChanged() {}
    // The object (or an ancestor) was given a new parent.
    virtual void OnTransformParentChanged() {}
    // An animator wrote animated properties onto the object's components.
    virtual void OnDidApplyAnimationProperties() {}

    // Calls callback on every awoken behaviour of go and its descendants, in
    // hierarchy order; a callback that throws is logged and the walk goes on.
    static void BroadcastToSubtree(GameObject* go, void (Behaviour::*callback)());

    // Lifecycle plumbing used by GameObject and the player loop.
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    void RunAwakeIfNeeded();
    void RunStartIfNeeded();
    void RunEnable();
    void RunDisable();
    int loopIndex = -1;  // slot in the player loop's list

protected:
    void OnDestroyObject() override;

private:
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    std::vector<RoutineHandle> routines_;
};

using MonoBehaviour = Behaviour;

}  // namespace engine
