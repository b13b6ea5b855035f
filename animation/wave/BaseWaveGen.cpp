/*
 * Turns visibility callbacks and frame ticks into a running clock for the derived waves. The four
 * engine callbacks lead to RecheckPlaying, and because StartPlay and StopPlay return early when
 * the state already matches, a repeated callback leaves a running wave alone. Update and
 * LateUpdate share Tick, which advances PassedTime before the virtual UpdatePercent() lights the
 * cells.
 */
#include "animation/wave/BaseWaveGen.h"

#include "animation/effects/EffectVisibility.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace Corvina {

void BaseWaveGen::OnEnable() { RecheckPlaying(); }
void BaseWaveGen::OnDisable() { RecheckPlaying(); }
void BaseWaveGen::OnCanvasHierarchyChanged() { RecheckPlaying(); }
void BaseWaveGen::OnTransformParentChanged() { RecheckPlaying(); }

void BaseWaveGen::RecheckPlaying() {
    // A disabled generator counts as hidden, so showing it again restarts the wave.
    if (isActiveAndEnabled() && IsShownOnCanvas(gameObject())) StartPlay();
    else StopPlay();
}

void BaseWaveGen::StartPlay() {
    if (playing()) return;
    set_playing(true);
    ResetPlayParam();
}

void BaseWaveGen::StopPlay() {
    if (!playing()) return;
    set_playing(false);
    ResetPlayParam();
}

void BaseWaveGen::ResetPlayParam() {
    PassedTime = 0;
    QuietAll();
}

void BaseWaveGen::QuietAll() {
    for (const auto& h : Cells)
        if (WaveCell* c = h.get()) c->Quiet();
}

void BaseWaveGen::UpdatePercent(float deltaTime) {
    if (!IsShouldPlay()) return;
    // Time is added before lighting, so the first tick of a wave already shows deltaTime rather
    // than 0.
    PassedTime += deltaTime;
    UpdatePercent();
}

void BaseWaveGen::Tick() {
    if (!gameObject()->activeInHierarchy()) return;
    UpdatePercent(ScaledTime ? engine::Time::deltaTime() : engine::Time::unscaledDeltaTime());
}

void BaseWaveGen::Update() {
    if (!FixedTime) Tick();
}

void BaseWaveGen::LateUpdate() {
    if (FixedTime) Tick();
}

}  // namespace Corvina
