#include "host/util/QoTest.h"

#include <stdexcept>

#include "platform/canvas/Text.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

std::string QoTest::FormatN0(int32_t v) {
    const bool negative = v < 0;
    uint32_t m = negative ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    std::string digits = std::to_string(m), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

void QoTest::Start() {
    text = GetComponent<engine::ui::Text>();
    Show();
}

void QoTest::Update() {
    curTime += engine::Time::deltaTime();
    if (curTime > limitTime) return;
    // The counter wraps like the engine's 32-bit integers.
    curValue = static_cast<int32_t>(static_cast<uint32_t>(curValue) + static_cast<uint32_t>(addNum));
    Show();
}

void QoTest::Show() {
    // A missing label is a null reference, as in the engine: logged by the frame.
    if (!text) throw std::runtime_error("QoTest: object reference not set (no text component)");
    text->set_text(FormatN0(curValue));
}
