/*
 * Keeps one registry object alive and ticks the controllers held in its two slot lists, one for
 * Update and one for LateUpdate. Each pass hands out handles, and Tick resolves each one again
 * just before the call, so a controller destroyed earlier in the same pass is left out. An index
 * returned by an add belongs to that list alone and must be given back to the matching remove.
 */
#include "animation/controllers/UpdateCollections.h"

#include <exception>

#include "animation/controllers/AnimationCtrllerBase.h"
#include "animation/controllers/LiveComponent.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace Corvina {

namespace {
engine::Handle<UpdateCollections> s_Instance;

// One controller's tick; a throwing controller is logged and the pass goes on.
template <class Step>
void Tick(const engine::Handle<AnimationCtrllerBase>& h, Step step) {
    AnimationCtrllerBase* c = LiveComponent(h);
    if (!c) return;
    try {
        step(*c);
    } catch (const std::exception& e) {
        engine::Debug::LogException(e, c);
    }
}
}  // namespace

UpdateCollections* UpdateCollections::Current() {
    auto* existing = s_Instance.get();
    // A registry waiting for the destroy pass still resolves through the handle, so it is treated
    // as gone here.
    return existing && !existing->IsDestroyRequested() ? existing : nullptr;
}

UpdateCollections* UpdateCollections::GetInstance() {
    if (auto* existing = Current()) return existing;
    auto* go = engine::GameObject::Create("UpdateCollections");
    auto* registry = go->AddComponent<UpdateCollections>();
    // Awake fills only an empty handle; when the old registry is still waiting to be destroyed,
    // this assignment is what replaces it.
    s_Instance = registry;
    engine::SceneManager::DontDestroyOnLoad(go);
    return registry;
}

void UpdateCollections::Awake() {
    if (!s_Instance) s_Instance = this;
    if (!Updates) Updates = std::make_unique<IndexListACB>();
    if (!LateUpdates) LateUpdates = std::make_unique<IndexListACB>();
}

int UpdateCollections::AddUpdate(AnimationCtrllerBase* ctrl) {
    // Created on demand as well as in Awake, so registering does not depend on Awake having run.
    if (!Updates) Updates = std::make_unique<IndexListACB>();
    return Updates->AddOne(ctrl);
}

int UpdateCollections::AddLateUpdate(AnimationCtrllerBase* ctrl) {
    if (!LateUpdates) LateUpdates = std::make_unique<IndexListACB>();
    return LateUpdates->AddOne(ctrl);
}

bool UpdateCollections::Remove(IndexListACB* list, int index, AnimationCtrllerBase* ctrl) {
    if (!list || !list->IsOccupied(index)) return false;
    // Guards against a stale index: if A frees slot 2 and B then receives it, a second removal by
    // A with 2 returns false and B stays registered.
    if (ctrl && (*list)[index].get() != ctrl) return false;
    return list->RemoveAtIndex(index);
}

bool UpdateCollections::RemoveUpdate(int index, AnimationCtrllerBase* ctrl) { return Remove(Updates.get(), index, ctrl); }

bool UpdateCollections::RemoveLateUpdate(int index, AnimationCtrllerBase* ctrl) {
    return Remove(LateUpdates.get(), index, ctrl);
}

void UpdateCollections::Update() {
    if (!Enabled || !Updates) return;
    Updates->ProcessAll([](const engine::Handle<AnimationCtrllerBase>& h) {
        Tick(h, [](AnimationCtrllerBase& c) { c.update(); });
    });
}

void UpdateCollections::LateUpdate() {
    if (!Enabled || !LateUpdates) return;
    LateUpdates->ProcessAll([](const engine::Handle<AnimationCtrllerBase>& h) {
        Tick(h, [](AnimationCtrllerBase& c) { c.lateUpdate(); });
    });
}

}  // namespace Corvina
