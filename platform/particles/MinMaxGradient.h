#pragma once
#include <optional>

#include "platform/math/Color.h"
#include "platform/math/Gradient.h"

namespace engine {

enum class ParticleSystemGradientMode { Color = 0, Gradient = 1, TwoColors = 2, TwoGradients = 3, RandomColor = 4 };

// A particle colour setting: a colour, a gradient over a 0..1 time, a random pick
// between two colours or two gradients, or a random time of one gradient.
struct MinMaxGradient {
    ParticleSystemGradientMode mode = ParticleSystemGradientMode::Color;
    Color colorMin = Color::white();
    Color colorMax = Color::white();  // also the single colour
    std::optional<Gradient> gradientMin;
    std::optional<Gradient> gradientMax;  // the single gradient, or the upper one

    MinMaxGradient() = default;
    explicit MinMaxGradient(Color c) : colorMax(c) {}
    MinMaxGradient(Color min, Color max) : mode(ParticleSystemGradientMode::TwoColors), colorMin(min), colorMax(max) {}
    explicit MinMaxGradient(Gradient g) : mode(ParticleSystemGradientMode::Gradient), gradientMax(std::move(g)) {}

    Color color() const { return colorMax; }
    // The colour at time t (0..1) for a random pick r (0..1); a missing gradient reads white.
    Color Evaluate(float t, float r = 1.0f) const;
};

}  // namespace engine
