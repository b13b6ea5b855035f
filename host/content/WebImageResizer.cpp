/*
 * Turns a box and an image size into a target size and applies it to a rectangle. FitSize decides
 * which side of the box counts and derives the other from the image's proportions; Resize applies
 * the result as a change to sizeDelta.
 */
#include "host/content/WebImageResizer.h"

#include <algorithm>
#include <climits>

namespace Corvina {

namespace {

// Taken in 64 bits and clamped, so huge sizes cannot overflow.
int32_t Scaled(int32_t fit, int32_t num, int32_t den) {
    // An image without width, such as 0 x 50 fitted to width 100, gives 100 x 0.
    if (den == 0) return 0;
    // Multiplied before dividing: 10 * 2 / 3 is 6, while 2 / 3 first would give 0.
    int64_t v = static_cast<int64_t>(fit) * num / den;
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

engine::Vector2 ToWidth(int32_t w, int32_t ow, int32_t oh) {
    return {static_cast<float>(w), static_cast<float>(Scaled(w, oh, ow))};
}
engine::Vector2 ToHeight(int32_t h, int32_t ow, int32_t oh) {
    return {static_cast<float>(Scaled(h, ow, oh)), static_cast<float>(h)};
}

}  // namespace

engine::Vector2 WebImageResizer::FitSize(int32_t fitWidth, int32_t fitHeight, bool overflow, int32_t originWidth,
                                         int32_t originHeight) {
    if (fitWidth == 0 && fitHeight == 0) return {static_cast<float>(originWidth), static_cast<float>(originHeight)};
    if (fitHeight == 0) return ToWidth(fitWidth, originWidth, originHeight);
    if (fitWidth == 0) return ToHeight(fitHeight, originWidth, originHeight);
    float box = static_cast<float>(fitWidth) / static_cast<float>(fitHeight);
    float image = static_cast<float>(originWidth) / static_cast<float>(originHeight);
    // For a 100 x 100 box (1) and a 256 x 128 image (2), overflow fits the height, giving 200 x
    // 100; otherwise the width, giving 100 x 50.
    bool fitWidthFirst = box > image ? overflow : !overflow;
    return fitWidthFirst ? ToWidth(fitWidth, originWidth, originHeight) : ToHeight(fitHeight, originWidth, originHeight);
}

void WebImageResizer::Resize(engine::RectTransform* rectTrans, int32_t fitWidth, int32_t fitHeight, bool overflow,
                             int32_t originWidth, int32_t originHeight) {
    if (!rectTrans) return;
    engine::Vector2 size = FitSize(fitWidth, fitHeight, overflow, originWidth, originHeight);
    engine::Rect r = rectTrans->rect();
    engine::Vector2 delta = rectTrans->sizeDelta();
    // sizeDelta is relative to the anchors, so only the difference is added: 500 wide with delta
    // 100 and target 100 gives -300.
    rectTrans->set_sizeDelta({delta.x + size.x - r.width, delta.y + size.y - r.height});
}

}  // namespace Corvina
