#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Behaviour.h"

namespace engine::ui {
class Text;
}

// A test component: counts a number up on its text label for limitTime seconds.
class QoTest : public engine::Behaviour {
public:
    int32_t curValue = 100000;
    int32_t addNum = 100;
    float limitTime = 2.0f;

    // Takes the text label on this object and shows curValue.
    void Start() override;
    // Adds the frame time; while within limitTime, adds addNum and shows the value.
    void Update() override;

    // v with thousands separators and no decimals ("N0": 1234567 -> "1,234,567").
    static std::string FormatN0(int32_t v);

private:
    void Show();

    float curTime = 0.0f;
    engine::ui::Text* text = nullptr;
};
