/*
 * Turns a particle setting into a number by its mode, with t as the place on a curve and r as the
 * blend between the lower and upper value.
 */
#include "platform/particles/MinMaxCurve.h"

namespace engine {

namespace {
float At(const std::optional<AnimationCurve>& c, float t) { return c ? c->Evaluate(t) : 0.0f; }
}  // namespace

float MinMaxCurve::Evaluate(float t, float r) const {
    switch (mode) {
        case ParticleSystemCurveMode::Constant: return constantMax;
        case ParticleSystemCurveMode::TwoConstants: return constantMin + (constantMax - constantMin) * r;
        case ParticleSystemCurveMode::Curve: return At(curveMax, t) * curveMultiplier;
        case ParticleSystemCurveMode::TwoCurves: {
            const float lo = At(curveMin, t), hi = At(curveMax, t);
            // The multiplier scales the blend: lo 1, hi 3, r 0.5 and multiplier 2 give 4.
            return (lo + (hi - lo) * r) * curveMultiplier;
        }
    }
    return constantMax;
}

}  // namespace engine
