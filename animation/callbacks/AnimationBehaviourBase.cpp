/*
 * Keeps listener lists in a table keyed by kind, then by name, and runs the list that matches a
 * report. Registering creates lists, unregistering empties them but leaves them in the table, and
 * clearing or destroying drops the table itself. Looking up a missing list does nothing.
 */
#include "animation/callbacks/AnimationBehaviourBase.h"

#include "animation/callbacks/EventBaseEx.h"

namespace Corvina {

void AnimationBehaviourBase::RegisterCallBack(AnimationEventType type, const std::string& name,
                                              std::shared_ptr<engine::ListenerCallback> cb) {
    auto& list = _animationCallBacks[type][name];
    if (!list) list = std::make_shared<ListenerList>();
    list->AddListener(std::move(cb));
}

void AnimationBehaviourBase::UnregisterCallBack(AnimationEventType type, const std::string& name,
                                                const engine::ListenerCallback& cb) {
    auto outer = _animationCallBacks.find(type);
    if (outer == _animationCallBacks.end()) return;
    auto inner = outer->second.find(name);
    if (inner == outer->second.end() || !inner->second) return;
    inner->second->RemoveListener(cb);
    EventBaseEx::ReleaseUnusedListeners(*inner->second);
}

void AnimationBehaviourBase::ClearAllCallBack() {
    // Moved out first: a listener run in progress holds its list, and a clear from
    // inside a listener must not free the map it walks.
    auto all = std::move(_animationCallBacks);
    // A moved-from map is valid but its content is unspecified; clearing makes it surely empty
    // before any listener is removed.
    _animationCallBacks.clear();
    for (auto& [type, lists] : all)
        for (auto& [name, list] : lists)
            if (list) EventBaseEx::RemoveAllListenersEx(*list);
}

void AnimationBehaviourBase::InitComplete() {
    // Set before the listeners run, so they already see the bridge as complete. The local pointer
    // below keeps the list alive if one of them replaces OnInitComplete.
    IsInitComplete = true;
    if (auto e = OnInitComplete) e->Invoke();
}

void AnimationBehaviourBase::InvokeAnimationCallback(AnimationEventType type, const std::string& name) {
    auto outer = _animationCallBacks.find(type);
    if (outer == _animationCallBacks.end()) return;
    auto inner = outer->second.find(name);
    if (inner == outer->second.end() || !inner->second) return;
    auto list = inner->second;  // held: a listener may clear the table
    list->Invoke();
}

int AnimationBehaviourBase::ListCount(AnimationEventType type) const {
    // Counts names, not callbacks: two callbacks under "Shake" count as 1, and a list emptied by
    // unregistering still counts.
    auto it = _animationCallBacks.find(type);
    return it == _animationCallBacks.end() ? 0 : static_cast<int>(it->second.size());
}

void AnimationBehaviourBase::OnDestroy() { ClearAllCallBack(); }

}  // namespace Corvina
