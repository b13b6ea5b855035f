#pragma once
#include <vector>

#include "animation/wave/WaveCell.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/math/AnimationCurve.h"

namespace Corvina {

// Base of the light-chaser generators: owns a row of cells and, from the time
// played, lights or darkens each of them every frame. It plays while visible (its
// object active in the hierarchy, the component enabled, every canvas on it and
// above it enabled), from time 0 each time it becomes visible; hidden, its time
// is reset and every cell goes dark. Ticked during the frame, or late in it with
// FixedTime; game time, or real time without ScaledTime. Main thread only.
class BaseWaveGen : public engine::Behaviour {
public:
    float Duration = 1.0f;  // seconds one cell takes from 0 to 1; 0 never plays
    int Loop = 0;           // cycles (ping-pong: passes); 0 or less: endless
    float Delay = 0.0f;     // seconds before anything lights
    engine::AnimationCurve Curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    std::vector<engine::Handle<WaveCell>> Cells;  // the row in order; entries may be empty
    float CellInterval = 0.0f;                    // seconds between neighbouring cells
    bool FixedTime = false;
    bool ScaledTime = true;
    float PassedTime = 0.0f;  // seconds played

    bool playing() const { return playing_; }
    virtual void set_playing(bool p) { playing_ = p; }

    void OnEnable() override;
    void OnDisable() override;
    void OnCanvasHierarchyChanged() override;
    void OnTransformParentChanged() override;
    void Update() override;
    void LateUpdate() override;

    // Starts (time 0, cells dark) when not playing.
    virtual void StartPlay();
    // Stops (time 0, cells dark) when playing.
    virtual void StopPlay();
    // PassedTime = 0 and every cell dark.
    virtual void ResetPlayParam();
    // Lights the cells for PassedTime.
    virtual void UpdatePercent() {}

    // Adds deltaTime to PassedTime and lights the cells, while IsShouldPlay().
    void UpdatePercent(float deltaTime);
    bool IsShouldPlay() const { return playing_ && Duration != 0; }
    // Starts or stops by visibility.
    void RecheckPlaying();

protected:
    // Every non-empty cell dark.
    void QuietAll();
    // Lights cell c to Curve(x).
    void Light(WaveCell& c, float x) { c.UpdatePercent(Curve.Evaluate(x)); }
    // The cycle is over when Loop limits it.
    bool PastLoops(double cycle) const { return Loop >= 1 && cycle > Loop; }

private:
    void Tick();
    bool playing_ = false;
};

}  // namespace Corvina
