/*
 * Supports hit testing on graphics: one function maps a screen point into a rectangle's local
 * plane, the other compares a texture's alpha there with a threshold.
 */
#include "ui/graphics/GraphicMath.h"

#include <stdexcept>
#include <string>

#include "platform/canvas/RectTransform.h"
#include "platform/core/Debug.h"
#include "platform/render/Texture2D.h"

namespace Corvina {

std::optional<engine::Vector2> ScreenToLocal(const engine::RectTransform& rt, engine::Vector2 screenPoint) {
    const engine::Matrix4x4 m = rt.localToWorldMatrix();
    // A scale of 0 on one axis makes the determinant 0, and such a matrix has no inverse to map
    // through.
    if (m.determinant() == 0.0f) return std::nullopt;
    const engine::Vector3 p = m.inverse().MultiplyPoint3x4({screenPoint.x, screenPoint.y, 0.0f});
    return engine::Vector2{p.x, p.y};
}

bool SampleAlphaHit(const engine::Texture2D& tex, float u, float v, float threshold, const char* label,
                    const engine::Object* context) {
    try {
        // An alpha equal to the threshold is a hit.
        return tex.GetPixelBilinear(u, v).a >= threshold;
    } catch (const std::runtime_error& e) {
        engine::Debug::LogError(std::string("Using alphaHitTestMinimumThreshold greater than 0 on ") + label +
                                    " whose sprite texture cannot be read. " + e.what() +
                                    " Also make sure to disable sprite packing for this sprite.",
                                context);
        // Counting the failure as a hit keeps the graphic clickable.
        return true;
    }
}

}  // namespace Corvina
