/*
 * Turns a time into a colour from two independently sorted key lists. SetKeys establishes what
 * Evaluate relies on: both lists are sorted by time and never empty. Evaluate runs Locate once per
 * list, then mixes the two neighbouring keys it reports. The mode is read at evaluation, so
 * changing it needs no new SetKeys call.
 */
#include "platform/math/Gradient.h"

#include <algorithm>

namespace engine {

Gradient::Gradient() { SetKeys({}, {}); }

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    if (colorKeys.empty()) colorKeys = {{Color::white(), 0.0f}, {Color::white(), 1.0f}};
    if (alphaKeys.empty()) alphaKeys = {{1.0f, 0.0f}, {1.0f, 1.0f}};
    // The stable sort keeps keys of equal time in the order given. Such a pair makes a hard step:
    // at that time the first one applies, just after it the last.
    std::stable_sort(colorKeys.begin(), colorKeys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
}

// Index pair (i0, i1) and weight of key i1 for time t over keys sorted by time.
template <class Key>
static void Locate(const std::vector<Key>& keys, float t, GradientMode mode, size_t& i0, size_t& i1, float& w) {
    const auto it = std::lower_bound(keys.begin(), keys.end(), t, [](const Key& k, float v) { return k.time < v; });
    if (it == keys.begin()) {
        i0 = i1 = 0;
        w = 0.0f;
        return;
    }
    if (it == keys.end()) {
        i0 = i1 = keys.size() - 1;
        w = 0.0f;
        return;
    }
    i1 = static_cast<size_t>(it - keys.begin());
    i0 = i1 - 1;
    if (mode == GradientMode::Fixed) {
        i0 = i1;
        w = 0.0f;
        return;
    }
    const float span = keys[i1].time - keys[i0].time;
    w = span > 0.0f ? (t - keys[i0].time) / span : 1.0f;
}

Color Gradient::Evaluate(float t) const {
    size_t c0, c1, a0, a1;
    float wc, wa;
    Locate(colorKeys_, t, mode, c0, c1, wc);
    Locate(alphaKeys_, t, mode, a0, a1, wa);
    Color c = Color::LerpUnclamped(colorKeys_[c0].color, colorKeys_[c1].color, wc);
    // This overwrites the alpha that the colour keys contributed.
    c.a = alphaKeys_[a0].alpha + (alphaKeys_[a1].alpha - alphaKeys_[a0].alpha) * wa;
    return c;
}

}  // namespace engine
