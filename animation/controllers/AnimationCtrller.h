#pragma once
#include <string>
#include <vector>

#include "animation/controllers/AnimationCtrllerBase.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace engine {
class Animator;
class Animation;
class Canvas;
}  // namespace engine

namespace Corvina {

class SkeletonGraphicLobby;
class ShiningImageLobby;

// Pauses and resumes everything animated under its object (animators by speed,
// legacy animations by stop and play, canvases by their enabled flag) and ticks the
// lobby skeleton graphics and shining images below it. Gather fills the lists; an
// entry destroyed since is skipped (Lua asks HasIllegalData and gathers again).
class AnimationCtrller : public AnimationCtrllerBase {
public:
    std::vector<engine::Handle<engine::Animator>> animators;
    std::vector<engine::Handle<engine::Animation>> animations;
    std::vector<engine::Handle<SkeletonGraphicLobby>> skeletonGraphicLabby;
    std::vector<engine::Handle<ShiningImageLobby>> shiningImageLabby;
    std::vector<engine::Handle<engine::Canvas>> canvases;

    void Gather() override;
    void DisableAll(bool awake) override;
    void EnableAll(bool awake) override;
    void update() override;
    void lateUpdate() override;
    bool HasIllegalData() override;

    // Pre-order from trans: every transform carrying a component of type T.
    template <class T>
    static void RecursiveTransForTargetComponent(engine::Transform* trans, std::vector<engine::Transform*>& result) {
        if (!trans) return;
        if (trans->gameObject()->template GetComponent<T>()) result.push_back(trans);
        for (auto& child : trans->gameObject()->children()) RecursiveTransForTargetComponent<T>(child->transform(), result);
    }

    // The first T on each such transform, leaving out behaviours not active and enabled.
    template <class T>
    void gatherArrayForTargetType(std::vector<engine::Handle<T>>& out) {
        out.clear();
        std::vector<engine::Transform*> found;
        RecursiveTransForTargetComponent<T>(transform(), found);
        for (auto* t : found) {
            T* c = t->gameObject()->template GetComponent<T>();
            if constexpr (std::is_base_of_v<engine::Behaviour, T>)
                if (!c->isActiveAndEnabled()) continue;
            out.emplace_back(c);
        }
    }
};

}  // namespace Corvina
