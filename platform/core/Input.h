#pragma once
#include "platform/math/Vector2.h"

namespace engine {

// Held-input state for the frame. Injected by the executable or by tests.
class Input {
public:
    // Any key, mouse button or touch held this frame.
    static bool anyKey() { return anyKey_; }
    static int touchCount() { return touchCount_; }
    static bool GetMouseButton(int button) { return button >= 0 && button < 3 && mouse_[button]; }
    // The mouse pointer in screen pixels from the lower left.
    static Vector2 mousePosition() { return mousePosition_; }

    // Injection: state that holds from the next frame on until changed.
    static void SetAnyKeyHeld(bool held) { nextAnyKey_ = held; }
    static void SetTouchCount(int n) { nextTouches_ = n < 0 ? 0 : n; }
    static void SetMouseButton(int button, bool held) {
        if (button >= 0 && button < 3) nextMouse_[button] = held;
    }
    static void SetMousePosition(Vector2 p) { nextMousePosition_ = p; }

    static void BeginFrame() {
        for (int i = 0; i < 3; ++i) mouse_[i] = nextMouse_[i];
        touchCount_ = nextTouches_;
        mousePosition_ = nextMousePosition_;
        anyKey_ = nextAnyKey_ || touchCount_ > 0 || mouse_[0] || mouse_[1] || mouse_[2];
    }
    static void Reset() {
        anyKey_ = nextAnyKey_ = false;
        touchCount_ = nextTouches_ = 0;
        mousePosition_ = nextMousePosition_ = Vector2(0, 0);
        for (int i = 0; i < 3; ++i) mouse_[i] = nextMouse_[i] = false;
    }

private:
    static inline bool anyKey_ = false, nextAnyKey_ = false;
    static inline int touchCount_ = 0, nextTouches_ = 0;
    static inline bool mouse_[3] = {}, nextMouse_[3] = {};
    static inline Vector2 mousePosition_{0, 0}, nextMousePosition_{0, 0};
};

}  // namespace engine
