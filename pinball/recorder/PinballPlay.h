#pragma once
#include <string>

#include "platform/core/Behaviour.h"

namespace Corvina {

// Development check: when it starts, fetches one recorded run of the key
// "Port3%2%3%0%reward5" from the move store and keeps it as text.
class PinballPlay : public engine::Behaviour {
public:
    std::string json;  // the run fetched at start, "" when there is none

    static std::string Key();
    void Start() override;
};

}  // namespace Corvina
