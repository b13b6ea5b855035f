/*
 * Turns a particle colour setting into one colour by its mode, with t as the gradient time and r
 * as the blend between two colours.
 */
#include "platform/particles/MinMaxGradient.h"

namespace engine {

namespace {
Color At(const std::optional<Gradient>& g, float t) { return g ? g->Evaluate(t) : Color::white(); }
}  // namespace

Color MinMaxGradient::Evaluate(float t, float r) const {
    switch (mode) {
        case ParticleSystemGradientMode::Color: return colorMax;
        case ParticleSystemGradientMode::TwoColors: return Color::Lerp(colorMin, colorMax, r);
        case ParticleSystemGradientMode::Gradient: return At(gradientMax, t);
        case ParticleSystemGradientMode::TwoGradients: return Color::Lerp(At(gradientMin, t), At(gradientMax, t), r);
        // Here r is the gradient time and t is ignored.
        case ParticleSystemGradientMode::RandomColor: return At(gradientMax, r);
    }
    return colorMax;
}

}  // namespace engine
