#pragma once
#include <string>

namespace sdk {

// Account values of the outside services (SDK keys, app and event tokens, collection
// hosts). They are settings, never built into the code: the environment variable of
// that name wins, else the string member of that name in "config.json" under the
// persistent data folder. Main thread.
class AccountSettings {
public:
    // The value of name, or "" when neither source has a non-empty one.
    static std::string Get(const std::string& name);
    // The config file consulted after the environment.
    static std::string ConfigPath();
};

}  // namespace sdk
