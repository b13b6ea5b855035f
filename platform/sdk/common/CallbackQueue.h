#pragma once
#include <cstddef>
#include <functional>

namespace sdk {

// How SDK callbacks reach the host: queued from any thread and delivered on the main
// thread by a player-loop step early in the frame after they were queued. A callback
// that throws is logged as an engine exception and the others still run.
class CallbackQueue {
public:
    // Adds the delivery step to the player loop once per process. Main thread.
    static void Install();
    // Queues fn. Any thread.
    static void Post(std::function<void()> fn);
    // Runs the callbacks queued before this call (the delivery step). Main thread.
    static void Deliver();
    // Callbacks waiting for delivery.
    static size_t Pending();
    // Drops what is waiting (tests).
    static void Clear();
};

}  // namespace sdk
