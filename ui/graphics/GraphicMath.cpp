#include "ui/graphics/GraphicMath.h"

#include <stdexcept>
#include <string>

#include "platform/canvas/RectTransform.h"
#include "platform/core/Debug.h"
#include "platform/render/Texture2D.h"

namespace Corvina {

std::optional<int32_t> RoundToInt32(float v) {
    const float r = std::nearbyint(v);
    // Range-checked before the cast: out of range is undefined behaviour.
    if (!(r >= -2147483648.0f && r < 2147483648.0f)) return std::nullopt;
    return static_cast<int32_t>(r);
}

int64_t CeilCount(float v, int64_t limit) {
    const double c = std::ceil(static_cast<double>(v));
    if (!(c > 0.0)) return 0;
    if (c >= static_cast<double>(limit)) return limit;
    return static_cast<int64_t>(c);
}

engine::Rect FitRectToAspect(engine::Rect r, float a, engine::Vector2 pivot) {
    if (a > r.width / r.height) {
        const float old = r.height;
        r.height = r.width * (1.0f / a);
        r.y += (old - r.height) * pivot.y;
    } else {
        const float old = r.width;
        r.width = a * r.height;
        r.x += (old - r.width) * pivot.x;
    }
    return r;
}

std::optional<engine::Vector2> ScreenToLocal(const engine::RectTransform& rt, engine::Vector2 screenPoint) {
    const engine::Matrix4x4 m = rt.localToWorldMatrix();
    if (m.determinant() == 0.0f) return std::nullopt;
    const engine::Vector3 p = m.inverse().MultiplyPoint3x4({screenPoint.x, screenPoint.y, 0.0f});
    return engine::Vector2{p.x, p.y};
}

bool SampleAlphaHit(const engine::Texture2D& tex, float u, float v, float threshold, const char* label,
                    const engine::Object* context) {
    try {
        return tex.GetPixelBilinear(u, v).a >= threshold;
    } catch (const std::runtime_error& e) {
        engine::Debug::LogError(std::string("Using alphaHitTestMinimumThreshold greater than 0 on ") + label +
                                    " whose sprite texture cannot be read. " + e.what() +
                                    " Also make sure to disable sprite packing for this sprite.",
                                context);
        return true;
    }
}

}  // namespace Corvina
