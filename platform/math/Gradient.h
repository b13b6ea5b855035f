#pragma once
#include <vector>

#include "platform/math/Color.h"

namespace engine {

// A colour stop of a Gradient (its alpha is ignored; alpha comes from the alpha keys).
struct GradientColorKey {
    Color color;
    float time = 0.0f;
};

// An alpha stop of a Gradient.
struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
};

enum class GradientMode { Blend = 0, Fixed = 1 };

// A colour function of a 0..1 time, given by separate colour and alpha keys.
class Gradient {
public:
    // White and opaque over the whole range.
    Gradient();

    // Colour at time t. Before the first key and after the last the end keys hold.
    // Blend interpolates linearly between neighbouring keys; Fixed takes the first
    // key at or after t. Colour and alpha are looked up independently.
    Color Evaluate(float t) const;

    // Replaces the keys (any order; kept sorted by time). Empty lists give white / opaque.
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }

    GradientMode mode = GradientMode::Blend;

private:
    std::vector<GradientColorKey> colorKeys_;  // sorted by time
    std::vector<GradientAlphaKey> alphaKeys_;  // sorted by time
};

}  // namespace engine
