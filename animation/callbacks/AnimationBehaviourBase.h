#pragma once
#include <map>
#include <memory>
#include <string>

#include "animation/callbacks/AnimationEventType.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ListenerEvent.h"

namespace Corvina {

// The listener table every animation bridge shares: Lua registers callbacks by
// kind and name, the bridge invokes them when its animation reports that kind and
// name. A list is made the first time something registers under its kind and name
// and stays until ClearAllCallBack; a callback registered twice runs twice.
// Destroying the component clears every listener, so no Lua function stays
// referenced. Main thread only.
class AnimationBehaviourBase : public engine::Behaviour {
public:
    using ListenerList = engine::ListenerEvent;

    // Invoked once the bridge has finished starting up (only skeleton bridges do); may be none.
    std::shared_ptr<ListenerList> OnInitComplete;
    bool IsInitComplete = false;

    virtual void PlayAnimation(const std::string& name, bool loop) {}
    virtual void RegisterCallBack(AnimationEventType type, const std::string& name,
                                  std::shared_ptr<engine::ListenerCallback> cb);
    // True here; a bridge that knows its events answers from its data.
    virtual bool HasEvent(const std::string& eventName) { return true; }
    // Removes cb from the list of (type, name), then releases the list's references.
    virtual void UnregisterCallBack(AnimationEventType type, const std::string& name, const engine::ListenerCallback& cb);
    // Drops every listener of every list and forgets the lists.
    virtual void ClearAllCallBack();

    // Sets IsInitComplete, then invokes OnInitComplete if there is one.
    void InitComplete();
    // Invokes the list of (type, name) when it exists. A callback that throws ends
    // the run and the error reaches the caller.
    void InvokeAnimationCallback(AnimationEventType type, const std::string& name);

    // Listener lists under a kind (0 when the kind was never used); for tests and tools.
    int ListCount(AnimationEventType type) const;

    void OnDestroy() override;

protected:
    // Kept as shared lists so a run survives a callback that clears the table.
    std::map<AnimationEventType, std::map<std::string, std::shared_ptr<ListenerList>>> _animationCallBacks;
};

}  // namespace Corvina
