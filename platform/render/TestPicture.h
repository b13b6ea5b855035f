#pragma once
// A picture with what block encoders find hard and easy: smooth ramps, hard-edged
// discs, thin stripes and an alpha ramp with a cut-out. Rows of w pixels.
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/math/Color32.h"

namespace engine {

inline std::vector<Color32> MakeTestPicture(int w, int h, bool withAlpha) {
    std::vector<Color32> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
            int r = static_cast<int>(255 * u), g = static_cast<int>(255 * v), b = static_cast<int>(128 + 100 * std::sin(6.2832f * (u + v)));
            const float dx = u - 0.35f, dy = v - 0.4f;
            if (dx * dx + dy * dy < 0.04f) r = 240, g = 40, b = 30;
            const float ex = u - 0.7f, ey = v - 0.7f;
            if (ex * ex + ey * ey < 0.02f) r = 20, g = 200, b = 250;
            if (v > 0.85f && (x / 2) % 2 == 0) r = g = b = 250;
            int a = 255;
            if (withAlpha) {
                a = static_cast<int>(255 * (1 - u));
                if (u > 0.8f && v < 0.2f) a = 0;
            }
            auto c = [](int q) { return static_cast<uint8_t>(q < 0 ? 0 : (q > 255 ? 255 : q)); };
            px[static_cast<size_t>(y) * w + x] = Color32(c(r), c(g), c(b), c(a));
        }
    return px;
}

// Peak signal-to-noise ratio in dB of b against a over the chosen channels.
inline double Psnr(const std::vector<Color32>& a, const std::vector<Color32>& b, bool rgb, bool alpha) {
    double se = 0;
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        auto sq = [](int d) { return static_cast<double>(d) * d; };
        if (rgb) se += sq(a[i].r - b[i].r) + sq(a[i].g - b[i].g) + sq(a[i].b - b[i].b), n += 3;
        if (alpha) se += sq(a[i].a - b[i].a), n += 1;
    }
    if (se == 0) return 99.0;
    return 10 * std::log10(255.0 * 255.0 / (se / static_cast<double>(n)));
}

}  // namespace engine
