/*
 * Runs a component's lifecycle callbacks and owns the coroutines it starts. GameObject calls the
 * Run methods when a component is attached or its object changes activity, set_enabled calls them
 * for the component alone, and the flags awoken_, started_ and enabledCalled_ turn repeated calls
 * into no-ops. Exceptions derived from std::exception are logged, so teardown and hierarchy walks
 * continue past them.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/RoutineScheduler.h"

namespace engine {

Behaviour::Behaviour() = default;
Behaviour::~Behaviour() = default;

namespace {
// Lifecycle callbacks that throw are logged; the caller's frame goes on.
template <class F>
void Guarded(Behaviour* b, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogException(e, b);
    }
}
}  // namespace

void Behaviour::BroadcastToSubtree(GameObject* go, void (Behaviour::*callback)()) {
    if (!go || go->IsDestroyed()) return;
    // Copies: a callback may change components or children.
    auto comps = go->components();
    for (auto& c : comps) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b || !b->awoken_ || b->IsDestroyRequested()) continue;
        Guarded(b, [&] { (b->*callback)(); });
    }
    auto kids = go->children();
    for (auto& ch : kids) BroadcastToSubtree(ch.get(), callback);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->activeInHierarchy() && !IsDestroyed();
}

void Behaviour::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // On an inactive object only the flag changes; GameObject::PropagateActive reads it on
    // activation.
    if (!gameObject() || !gameObject()->activeInHierarchy()) return;
    if (on) {
        RunAwakeIfNeeded();
        RunEnable();
    } else {
        RunDisable();
    }
}

void Behaviour::RunAwakeIfNeeded() {
    if (awoken_) return;
    // Set before the call, so Awake can't be entered twice, and one that throws isn't run again.
    awoken_ = true;
    Guarded(this, [&] { Awake(); });
}

void Behaviour::RunStartIfNeeded() {
    if (started_) return;
    started_ = true;
    Guarded(this, [&] { Start(); });
}

void Behaviour::RunEnable() {
    if (enabledCalled_ || IsDestroyRequested()) return;
    enabledCalled_ = true;
    Guarded(this, [&] { OnEnable(); });
}

void Behaviour::RunDisable() {
    if (!enabledCalled_) return;
    enabledCalled_ = false;
    Guarded(this, [&] { OnDisable(); });
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    if (IsDestroyRequested() || !gameObject() || !gameObject()->activeInHierarchy()) {
        Debug::LogError("Coroutine couldn't be started because the the game object '" + name + "' is inactive!");
        return {};
    }
    // Forget handles of routines that already ended.
    std::erase_if(routines_, [](const RoutineHandle& h) { return !h.IsRunning(); });
    auto handle = RoutineScheduler::Get().Start(std::move(routine));
    // The first step has already run, so a routine that finished in it isn't stored.
    if (handle.IsRunning()) routines_.push_back(handle);
    return handle;
}

void Behaviour::StopCoroutine(const RoutineHandle& handle) {
    handle.Stop();
    std::erase_if(routines_, [&](const RoutineHandle& h) { return h == handle || !h.IsRunning(); });
}

void Behaviour::StopAllCoroutines() {
    for (auto& h : routines_) h.Stop();
    routines_.clear();
}

// OnDisable comes before OnDestroy, and a component that never awoke gets no OnDestroy. The base
// call comes last because it can take this component out of its object's list, which holds an
// owning reference.
void Behaviour::OnDestroyObject() {
    RunDisable();
    StopAllCoroutines();
    if (awoken_) Guarded(this, [&] { OnDestroy(); });
    PlayerLoop::Get().Unregister(this);
    Component::OnDestroyObject();
}

}  // namespace engine
