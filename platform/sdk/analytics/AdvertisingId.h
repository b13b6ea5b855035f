#pragma once
#include <functional>
#include <string>

namespace sdk {

// Stand-in for the platform's advertising identifier service. A request waits until
// a test (or nothing, on this machine) answers it; the answer reaches every waiting
// callback on the main thread in the frame after. Main thread.
class AdvertisingId {
public:
    using Callback = std::function<void(const std::string& advertisingId, bool trackingEnabled, const std::string& error)>;

    // Queues a request for the identifier.
    static void Request(Callback callback);
    // Requests made so far in the process (tests).
    static int RequestCount();
    // Answers every waiting request.
    static void Answer(const std::string& advertisingId, bool trackingEnabled, const std::string& error);
    static void ResetForTests();
};

}  // namespace sdk
