#pragma once
#include <functional>

namespace engine::tween {

// A parameterless tween callback (start, update, loop, complete, kill, sequence callbacks).
using TweenCallback = std::function<void()>;
// A callback with one value (a virtual tween's update).
template <class T>
using TweenCallbackOf = std::function<void(T)>;

}  // namespace engine::tween
