/*
 * Keeps a slider's value within its range and turns it into anchors for the fill and the handle.
 * Value changes pass through Set, which clamps, stores, redraws and then notifies; changes of
 * range, rounding or direction redraw as well.
 */
#include "platform/canvas/Slider.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace engine::ui {

float Slider::value() const { return m_WholeNumbers ? std::nearbyint(m_Value) : m_Value; }

float Slider::ClampValue(float v) const {
    float lo = m_MinValue, hi = m_MaxValue;
    if (lo > hi) std::swap(lo, hi);
    float c = v < lo ? lo : (v > hi ? hi : v);
    // NaN fails both comparisons above and would pass through unclamped, so it becomes the lower
    // bound.
    if (std::isnan(v)) c = lo;
    return m_WholeNumbers ? std::nearbyint(c) : c;
}

void Slider::Set(float input, bool notify) {
    const float v = ClampValue(input);
    if (m_Value == v) return;
    // Stored and drawn before listeners run, so a listener reads the new value, and one that sets
    // the same value again stops at the equality check.
    m_Value = v;
    UpdateVisuals();
    if (notify) m_OnValueChanged->Invoke(v);
}

float Slider::normalizedValue() const {
    if (Mathf::Approximately(m_MinValue, m_MaxValue)) return 0.0f;
    return Mathf::InverseLerp(m_MinValue, m_MaxValue, value());
}

void Slider::set_normalizedValue(float v) { set_value(Mathf::Lerp(m_MinValue, m_MaxValue, v)); }

void Slider::set_minValue(float v) {
    if (m_MinValue == v) return;
    m_MinValue = v;
    Set(m_Value, true);
    // Needed even when Set returns early: the value may stay while its place in the range moves.
    // With value 0.5 and maximum 1, lowering the minimum from 0 to -1 moves the normalized value
    // from 0.5 to 0.75.
    UpdateVisuals();
}

void Slider::set_maxValue(float v) {
    if (m_MaxValue == v) return;
    m_MaxValue = v;
    Set(m_Value, true);
    UpdateVisuals();
}

void Slider::set_wholeNumbers(bool on) {
    if (m_WholeNumbers == on) return;
    m_WholeNumbers = on;
    Set(m_Value, true);
    UpdateVisuals();
}

void Slider::set_direction(Direction d) {
    if (m_Direction == d) return;
    m_Direction = d;
    UpdateVisuals();
}

void Slider::set_fillRect(RectTransform* rt) {
    m_FillRect = Handle<RectTransform>(rt);
    UpdateVisuals();
}

void Slider::set_handleRect(RectTransform* rt) {
    m_HandleRect = Handle<RectTransform>(rt);
    UpdateVisuals();
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Brings the stored value into range without firing an event on enable.
    Set(m_Value, false);
    UpdateVisuals();
}

void Slider::OnDestroy() { m_OnValueChanged->RemoveAllListeners(); }

void Slider::UpdateVisuals() {
    const int axis = m_Direction == Direction::LeftToRight || m_Direction == Direction::RightToLeft ? 0 : 1;
    const bool reverse = m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom;
    const float n = normalizedValue();
    if (RectTransform* fill = m_FillRect.get()) {
        Vector2 lo{0.0f, 0.0f}, hi{1.0f, 1.0f};
        if (reverse) lo[axis] = 1.0f - n;
        else hi[axis] = n;
        fill->set_anchorMin(lo);
        fill->set_anchorMax(hi);
    }
    if (RectTransform* handle = m_HandleRect.get()) {
        Vector2 lo{0.0f, 0.0f}, hi{1.0f, 1.0f};
        // Both anchors meet at one point on the slider's axis and span the other. For n = 0.25
        // that point is 0.25, or 0.75 when reversed.
        lo[axis] = hi[axis] = reverse ? 1.0f - n : n;
        handle->set_anchorMin(lo);
        handle->set_anchorMax(hi);
    }
}

}  // namespace engine::ui
