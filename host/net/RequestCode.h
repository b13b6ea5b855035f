#pragma once
#include <cstdint>

namespace Corvina::NetworkEx {

// Outcome of one try of a request.
enum class RequestCode : int32_t { Success = 0, Timeout = 1, NetworkErr = 2, ServerErr = 3 };

}  // namespace Corvina::NetworkEx
