/*
 * Turns visibility changes into starting and stopping, and passes frame time to UpdatePercent
 * while playing. The enable, disable, canvas and parent callbacks all lead to RecheckIsPlaying,
 * which acts only when visibility and playing disagree, so repeated callbacks do not restart a
 * cycle. FixedTime picks which of Update and LateUpdate ticks.
 */
#include "animation/effects/PlayingWithCanvasBase.h"

#include "animation/effects/EffectVisibility.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace Corvina {

void PlayingWithCanvasBase::Tick() {
    if (!gameObject()->activeInHierarchy() || !ShouldPlay()) return;
    UpdatePercent(ScaledTime ? engine::Time::deltaTime() : engine::Time::unscaledDeltaTime());
}

void PlayingWithCanvasBase::Update() {
    if (!FixedTime) Tick();
}

void PlayingWithCanvasBase::LateUpdate() {
    if (FixedTime) Tick();
}

void PlayingWithCanvasBase::OnEnable() { RecheckIsPlaying(); }
void PlayingWithCanvasBase::OnDisable() { RecheckIsPlaying(); }
void PlayingWithCanvasBase::OnCanvasHierarchyChanged() { RecheckIsPlaying(); }
void PlayingWithCanvasBase::OnTransformParentChanged() { RecheckIsPlaying(); }

void PlayingWithCanvasBase::RecheckIsPlaying() {
    // Disabled components count as hidden, whatever their object shows.
    const bool visible = isActiveAndEnabled() && IsShownOnCanvas(gameObject());
    if (visible && !playing) StartPlay();
    else if (!visible && playing) StopPlay();
}

void PlayingWithCanvasBase::StartPlay() {
    if (playing) return;
    // Set before ResetPlayParam, so an override of it sees the new state.
    playing = true;
    ResetPlayParam();
}

void PlayingWithCanvasBase::StopPlay() {
    if (!playing) return;
    playing = false;
    ResetPlayParam();
}

}  // namespace Corvina
