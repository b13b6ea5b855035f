/*
 * Gathers the animated components below an object, then pauses, resumes and ticks them through
 * those lists. Enabled gates the ticks, while DisableAll and EnableAll also change the components
 * themselves. Entries that are no longer live are passed over.
 */
#include "animation/controllers/AnimationCtrller.h"

#include "animation/controllers/LiveComponent.h"

#include "animation/effects/ShiningImageLobby.h"
#include "platform/canvas/Canvas.h"
#include "platform/motion/Animation.h"
#include "platform/motion/Animator.h"
#include "ui/skeleton/SkeletonGraphicLobby.h"

namespace Corvina {

namespace {
template <class T>
T* Live(const engine::Handle<T>& h) {
    return LiveComponent(h);
}

template <class T>
bool AnyMissing(const std::vector<engine::Handle<T>>& list) {
    for (auto& h : list)
        if (!Live(h)) return true;
    return false;
}
}  // namespace

void AnimationCtrller::DisableAll(bool awake) {
    if (!awake) {
        // Before Awake only the request is recorded. Awake later passes awake as true, which skips
        // both checks, so the state is applied although Enabled already holds it.
        if (!_isInited) {
            Enabled = false;
            return;
        }
        if (!Enabled) return;
    }
    for (auto& h : animators)
        if (auto* a = Live(h)) a->speed = 0.0f;
    for (auto& h : animations)
        if (auto* a = Live(h)) a->Stop();
    for (auto& h : canvases)
        if (auto* c = Live(h)) c->set_enabled(false);
    Enabled = false;
}

void AnimationCtrller::EnableAll(bool awake) {
    if (!awake) {
        if (!_isInited) {
            Enabled = true;
            return;
        }
        // Returning here keeps a legacy animation that is already playing from being started
        // again.
        if (Enabled) return;
    }
    for (auto& h : animators)
        if (auto* a = Live(h)) a->speed = 1.0f;
    for (auto& h : animations)
        if (auto* a = Live(h); a && a->clip) a->Play(a->clip->name);
    for (auto& h : canvases)
        if (auto* c = Live(h)) c->set_enabled(true);
    Enabled = true;
}

void AnimationCtrller::update() {
    if (!Enabled || !isActiveAndEnabled()) return;
    for (auto& h : skeletonGraphicLabby)
        if (auto* g = Live(h)) g->update();
    for (auto& h : shiningImageLabby)
        if (auto* s = Live(h)) s->update();
}

void AnimationCtrller::lateUpdate() {
    if (!Enabled || !isActiveAndEnabled()) return;
    for (auto& h : skeletonGraphicLabby)
        if (auto* g = Live(h)) g->lateUpdate();
    for (auto& h : shiningImageLabby)
        if (auto* s = Live(h)) s->lateUpdate();
}

void AnimationCtrller::Gather() {
    if (!gameObject()->GetComponent<engine::Canvas>()) gameObject()->AddComponent<engine::Canvas>();
    // Activation must precede the gathering, which leaves out behaviours that are not active and
    // enabled; on an inactive object the lists would miss them.
    gameObject()->SetActive(true);
    gatherArrayForTargetType(canvases);
    gatherArrayForTargetType(animators);
    gatherArrayForTargetType(animations);
    gatherArrayForTargetType(skeletonGraphicLabby);
    gatherArrayForTargetType(shiningImageLabby);
    // Awake reads this flag when it registers, so a change made after waking neither adds nor
    // frees a registry slot.
    hasNeedFrameUpdate = !skeletonGraphicLabby.empty() || !shiningImageLabby.empty();
}

bool AnimationCtrller::HasIllegalData() {
    return AnyMissing(animators) || AnyMissing(animations) || AnyMissing(skeletonGraphicLabby) ||
           AnyMissing(shiningImageLabby) || AnyMissing(canvases);
}

}  // namespace Corvina
