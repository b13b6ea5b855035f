#pragma once

namespace engine {

// Whether the device reports a usable network. Reachable unless a test or the
// executable says otherwise (this machine has no radio to ask).
class NetworkReachability {
public:
    static bool reachable() { return reachable_; }
    static void SetReachable(bool on) { reachable_ = on; }

private:
    static inline bool reachable_ = true;
};

}  // namespace engine
