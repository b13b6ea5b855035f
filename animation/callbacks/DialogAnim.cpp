/*
 * Plays a dialog's open and close states and delivers the close callback, through the clip event
 * or, with no animator or close state, directly from PlayCloseAnim.
 */
#include "animation/callbacks/DialogAnim.h"

#include "platform/core/GameObject.h"

namespace Corvina {

void DialogAnim::_Initialize() {
    if (_inited) return;
    _animator = GetComponent<engine::Animator>();
    _inited = true;
}

void DialogAnim::PlayOpenAnim() {
    _Initialize();
    if (auto* a = _animator.get()) a->Play(kOpenState);
}

void DialogAnim::PlayCloseAnim(std::function<void()> finishCallback) {
    _Initialize();
    _closeCallback = std::move(finishCallback);
    engine::Animator* a = _animator.get();
    if (a && a->HasState(0, engine::Animator::StringToHash(kCloseState))) {
        a->Play(kCloseState);
        return;
    }
    ConstOnClose();
}

void DialogAnim::ConstOnClose() {
    auto cb = std::move(_closeCallback);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly; otherwise
    // a second call could run something left behind.
    _closeCallback = nullptr;
    if (cb) cb();
}

bool DialogAnim::OnAnimationEvent(const engine::AnimationEvent& e) {
    if (e.functionName != "ConstOnClose") return false;
    ConstOnClose();
    return true;
}

void DialogAnim::OnDestroy() { _closeCallback = nullptr; }

}  // namespace Corvina
