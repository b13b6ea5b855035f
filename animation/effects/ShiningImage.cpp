/*
 * Plays the shining pulse from engine callbacks: visibility changes start and stop it, and the two
 * update callbacks step it. FixedTime picks which of the two does so, giving one step per frame
 * while the object is active.
 */
#include "animation/effects/ShiningImage.h"

#include "platform/core/GameObject.h"

namespace Corvina {

void ShiningImage::StartPlay() {
    // A start during play is ignored, so it does not rewind the running cycle.
    if (pulsePlaying_) return;
    PassTimes = 0;
    pulsePlaying_ = true;
    Clear();
}

void ShiningImage::StopPlay() {
    if (!pulsePlaying_) return;
    pulsePlaying_ = false;
    PassTimes = 0;
    Clear();
}

void ShiningImage::ResetPlayParam() {
    PassTimes = 0;
    Clear();
}

void ShiningImage::Update() {
    if (!FixedTime && gameObject()->activeInHierarchy()) UpdateColor(FrameTime());
}

void ShiningImage::LateUpdate() {
    if (FixedTime && gameObject()->activeInHierarchy()) UpdateColor(FrameTime());
}

void ShiningImage::OnEnable() {
    Image::OnEnable();
    RecheckPlaying();
}

void ShiningImage::OnDisable() {
    Image::OnDisable();
    RecheckPlaying();
}

void ShiningImage::OnCanvasHierarchyChanged() { RecheckPlaying(); }
void ShiningImage::OnTransformParentChanged() { RecheckPlaying(); }

}  // namespace Corvina
