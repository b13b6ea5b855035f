#pragma once
#include <optional>

#include "platform/math/AnimationCurve.h"

namespace engine {

enum class ParticleSystemCurveMode { Constant = 0, Curve = 1, TwoCurves = 2, TwoConstants = 3 };

// A particle setting that is a constant, a curve over a 0..1 time, or a random
// pick between two constants or two curves. Plain value; copy freely.
struct MinMaxCurve {
    ParticleSystemCurveMode mode = ParticleSystemCurveMode::Constant;
    float constantMin = 0.0f;
    float constantMax = 0.0f;  // also the single constant
    float curveMultiplier = 1.0f;
    std::optional<AnimationCurve> curveMin;  // the lower curve (TwoCurves)
    std::optional<AnimationCurve> curveMax;  // the single curve, or the upper one

    MinMaxCurve() = default;
    explicit MinMaxCurve(float constant) : constantMax(constant) {}
    MinMaxCurve(float min, float max) : mode(ParticleSystemCurveMode::TwoConstants), constantMin(min), constantMax(max) {}
    MinMaxCurve(float multiplier, AnimationCurve curve)
        : mode(ParticleSystemCurveMode::Curve), curveMultiplier(multiplier), curveMax(std::move(curve)) {}

    float constant() const { return constantMax; }
    // The value at time t (0..1) for a random pick r (0..1); a missing curve reads 0.
    float Evaluate(float t, float r = 1.0f) const;
};

}  // namespace engine
