#pragma once
#include <memory>

#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Selectable.h"
#include "platform/canvas/UIEvent.h"

namespace engine::ui {

// A value between minValue and maxValue shown by a fill rectangle (stretched
// from the start to the value) and a handle (placed at the value).
class Slider : public Selectable {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    using SliderEvent = UIEvent<float>;

    // The value (rounded when wholeNumbers).
    float value() const;
    // Clamps to the range (rounding to even when wholeNumbers), updates the
    // visuals and fires onValueChanged when the value changed.
    void set_value(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // value mapped to 0..1 (0 when the range is empty).
    float normalizedValue() const;
    void set_normalizedValue(float v);

    float minValue() const { return m_MinValue; }
    float maxValue() const { return m_MaxValue; }
    // Changing a bound re-clamps the value (firing onValueChanged when it moves).
    void set_minValue(float v);
    void set_maxValue(float v);
    bool wholeNumbers() const { return m_WholeNumbers; }
    void set_wholeNumbers(bool on);
    Direction direction() const { return m_Direction; }
    void set_direction(Direction d);

    RectTransform* fillRect() const { return m_FillRect.get(); }
    void set_fillRect(RectTransform* rt);
    RectTransform* handleRect() const { return m_HandleRect.get(); }
    void set_handleRect(RectTransform* rt);

    const std::shared_ptr<SliderEvent>& onValueChanged() const { return m_OnValueChanged; }

    void OnEnable() override;
    // A destroyed slider lets its listeners (and the script functions they hold) go.
    void OnDestroy() override;

private:
    void Set(float input, bool notify);
    float ClampValue(float v) const;
    void UpdateVisuals();

    float m_MinValue = 0.0f;
    float m_MaxValue = 1.0f;
    bool m_WholeNumbers = false;
    float m_Value = 0.0f;
    Direction m_Direction = Direction::LeftToRight;
    Handle<RectTransform> m_FillRect;
    Handle<RectTransform> m_HandleRect;
    std::shared_ptr<SliderEvent> m_OnValueChanged = std::make_shared<SliderEvent>();
};

}  // namespace engine::ui
