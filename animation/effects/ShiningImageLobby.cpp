/*
 * Plays the shining pulse through tick methods that its owner calls, with the same state handling
 * as for an engine-stepped image. Visibility changes still arrive from the engine and decide
 * whether the ticks have any effect.
 */
#include "animation/effects/ShiningImageLobby.h"

#include "platform/core/GameObject.h"

namespace Corvina {

void ShiningImageLobby::Setup() {
    if (pulsePlaying_) return;
    PassTimes = 0;
    pulsePlaying_ = true;
    Clear();
}

void ShiningImageLobby::Stop() {
    // Without this check, stopping an idle pulse would clear the colour once more.
    if (!pulsePlaying_) return;
    pulsePlaying_ = false;
    PassTimes = 0;
    Clear();
}

void ShiningImageLobby::ResetParam() {
    PassTimes = 0;
    Clear();
}

void ShiningImageLobby::update() {
    if (!FixedTime && gameObject()->activeInHierarchy()) RefreshClr(FrameTime());
}

void ShiningImageLobby::lateUpdate() {
    if (FixedTime && gameObject()->activeInHierarchy()) RefreshClr(FrameTime());
}

void ShiningImageLobby::OnEnable() {
    Image::OnEnable();
    recheckIsPlaying();
}

void ShiningImageLobby::OnDisable() {
    Image::OnDisable();
    recheckIsPlaying();
}

void ShiningImageLobby::OnCanvasHierarchyChanged() { recheckIsPlaying(); }
void ShiningImageLobby::OnTransformParentChanged() { recheckIsPlaying(); }

}  // namespace Corvina
