#pragma once
#include <memory>

#include "animation/controllers/IndexListACB.h"
#include "platform/core/Behaviour.h"

namespace Corvina {

// The per-frame registry: calls update() of every registered controller each frame
// and lateUpdate() late in each frame, while enabled.
//   int i = UpdateCollections::GetInstance()->AddUpdate(ctrl); ... RemoveUpdate(i, ctrl);
// One per process, on its own object kept across scene loads. Main thread only.
// A controller that is destroyed (or waiting for the destroy pass) is never ticked;
// controllers may register and unregister from inside a tick.
class UpdateCollections : public engine::Behaviour {
public:
    // The registry, created on first use (and again after it was destroyed).
    static UpdateCollections* GetInstance();
    // The registry in use, or null; never creates one (for teardown paths).
    static UpdateCollections* Current();

    bool Enabled = true;
    std::unique_ptr<IndexListACB> Updates;
    std::unique_ptr<IndexListACB> LateUpdates;

    int AddUpdate(AnimationCtrllerBase* ctrl);
    int AddLateUpdate(AnimationCtrllerBase* ctrl);
    // Frees index; false when it is negative, never handed out or already free, or,
    // with ctrl given, when the slot holds another controller.
    bool RemoveUpdate(int index, AnimationCtrllerBase* ctrl = nullptr);
    bool RemoveLateUpdate(int index, AnimationCtrllerBase* ctrl = nullptr);

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnEnable() override { Enabled = true; }
    void OnDisable() override { Enabled = false; }

private:
    static bool Remove(IndexListACB* list, int index, AnimationCtrllerBase* ctrl);
};

}  // namespace Corvina
