/*
 * Maps a tween's progress to its eased share with closed-form curves worked out in double
 * precision. Evaluate answers the two exact ends itself and hands the rest to Eval, a switch over
 * the curves that calls OutBounce, InBounce and ElasticShift where one line is not enough. One
 * optional number serves two families: the Back curves read it as overshoot, the Elastic curves as
 * amplitude. Nothing is kept between calls.
 */
#include "platform/motion/Ease.h"

#include <cmath>
#include <numbers>

namespace engine::tween {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kTwoPi = 2 * kPi;

double OutBounce(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}
// OutBounce turned by half a turn: at 0.5 it is 1 - 0.765625 = 0.234375.
double InBounce(double t) { return 1 - OutBounce(1 - t); }

// Phase shift of the Elastic sine for amplitude a and period p.
double ElasticShift(double& a, double p) {
    // For an amplitude between 0 and 1, 1 / a would leave asin's domain and give NaN. Raising a
    // through the reference also corrects the factor the caller multiplies by.
    if (a < 1) {
        a = 1;
        return p / 4;
    }
    return p / kTwoPi * std::asin(1 / a);
}

double Eval(Ease ease, double t, std::optional<float> oa, double period) {
    const double s = oa ? *oa : kDefaultOvershoot;  // Back
    double a = oa ? *oa : 1.0;                       // Elastic
    switch (ease) {
        case Ease::Unset:
        case Ease::Linear:
        case Ease::INTERNAL_Custom: return t;
        case Ease::InSine: return 1 - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        // The factor in front makes the halves meet at 0.5: here 2 * 0.25, in InOutCubic 4 *
        // 0.125. The second half mirrors the first, so t = 0.75 gives 1 - 0.5² / 2 = 0.875.
        case Ease::InOutQuad: return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3);
        case Ease::InOutCubic: return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
        case Ease::InQuart: return std::pow(t, 4);
        case Ease::OutQuart: return 1 - std::pow(1 - t, 4);
        case Ease::InOutQuart: return t < 0.5 ? 8 * std::pow(t, 4) : 1 - std::pow(-2 * t + 2, 4) / 2;
        case Ease::InQuint: return std::pow(t, 5);
        case Ease::OutQuint: return 1 - std::pow(1 - t, 5);
        case Ease::InOutQuint: return t < 0.5 ? 16 * std::pow(t, 5) : 1 - std::pow(-2 * t + 2, 5) / 2;
        // The power alone is still about 0.001 at t = 0, so that end is answered apart.
        case Ease::InExpo: return t == 0 ? 0 : std::pow(2, 10 * t - 10);
        case Ease::OutExpo: return t == 1 ? 1 : 1 - std::pow(2, -10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
        // fmax keeps rounding, or a t beyond 1, from handing sqrt a negative number and getting
        // NaN.
        case Ease::InCirc: return 1 - std::sqrt(std::fmax(0.0, 1 - t * t));
        case Ease::OutCirc: return std::sqrt(std::fmax(0.0, 1 - (t - 1) * (t - 1)));
        case Ease::InOutCirc:
            return t < 0.5 ? (1 - std::sqrt(std::fmax(0.0, 1 - 4 * t * t))) / 2
                           : (std::sqrt(std::fmax(0.0, 1 - std::pow(-2 * t + 2, 2))) + 1) / 2;
        case Ease::InElastic: {
            if (t == 0 || t == 1) return t;
            const double p = period > 0 ? period : 0.3;
            const double shift = ElasticShift(a, p);
            // The shift makes the sine -1 / a at t = 1, so the curve arrives at 1 for any
            // amplitude of at least 1.
            return -(a * std::pow(2, 10 * (t - 1)) * std::sin((t - 1 - shift) * kTwoPi / p));
        }
        case Ease::OutElastic: {
            if (t == 0 || t == 1) return t;
            const double p = period > 0 ? period : 0.3;
            const double shift = ElasticShift(a, p);
            return a * std::pow(2, -10 * t) * std::sin((t - shift) * kTwoPi / p) + 1;
        }
        case Ease::InOutElastic: {
            if (t == 0 || t == 1) return t;
            const double p = period > 0 ? period : 0.45;
            const double shift = ElasticShift(a, p);
            // u runs from -1 to 1: the swing grows up to the middle and fades after it. At u = 0
            // the sine is -1 / a, so both halves give 0.5.
            const double u = 2 * t - 1;
            if (u < 0) return -0.5 * a * std::pow(2, 10 * u) * std::sin((u - shift) * kTwoPi / p);
            return 0.5 * a * std::pow(2, -10 * u) * std::sin((u - shift) * kTwoPi / p) + 1;
        }
        // Negative while t < s / (s + 1), about 0.63 with the default overshoot.
        case Ease::InBack: return t * t * ((s + 1) * t - s);
        case Ease::OutBack: {
            const double u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::InOutBack: {
            const double s2 = s * 1.525;
            if (t < 0.5) return std::pow(2 * t, 2) * ((s2 + 1) * 2 * t - s2) / 2;
            // At t = 0.5, u is -1 and the overshoot cancels out: (1 * (-(s2 + 1) + s2) + 2) / 2 =
            // 0.5, the same as the first half gives.
            const double u = 2 * t - 2;
            return (u * u * ((s2 + 1) * u + s2) + 2) / 2;
        }
        case Ease::InBounce: return InBounce(t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return t < 0.5 ? InBounce(2 * t) / 2 : OutBounce(2 * t - 1) / 2 + 0.5;
    }
    return t;
}

}  // namespace

float Evaluate(Ease ease, float t, std::optional<float> overshootOrAmplitude, float period) {
    // Both ends are exact, so a finished tween lands on its end value.
    if (t == 0) return 0;
    if (t == 1) return 1;
    return static_cast<float>(Eval(ease, t, overshootOrAmplitude, period));
}

}  // namespace engine::tween
