#pragma once
#include <string>

#include "host/boot/CLoadingState.h"

namespace Corvina::GameLoad {

class GameLoadMgr;

// One state of the boot. A new object is built on every entry.
class BaseCLoadingState {
public:
    explicit BaseCLoadingState(GameLoadMgr& mgr) : _gameLoadMgr(mgr) {}
    BaseCLoadingState(const BaseCLoadingState&) = delete;
    BaseCLoadingState& operator=(const BaseCLoadingState&) = delete;
    virtual ~BaseCLoadingState() = default;

    virtual CLoadingState State() const = 0;
    void Update() { _OnUpdate(); }
    void NotifyEnterState() { _OnEnterState(); }
    void GoToState(CLoadingState state);
    std::string DisplayedStateName() const;

protected:
    // Once per frame while current.
    virtual void _OnUpdate() {}
    // Once, on entry.
    virtual void _OnEnterState() {}
    // Reports progress to the launch view with this state's name.
    void Report(float progress) const;

    GameLoadMgr& _gameLoadMgr;
};

}  // namespace Corvina::GameLoad
