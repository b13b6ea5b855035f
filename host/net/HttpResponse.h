#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/net/RequestCode.h"

namespace Corvina::NetworkEx {

// What a request's callback receives.
struct HttpResponse {
    int32_t RequestId = 0;
    RequestCode Code = RequestCode::Success;
    std::string Response;                        // the body as text; "" unless successful
    std::optional<std::vector<uint8_t>> Bytes;   // the raw body; absent unless successful
};

// The result callback: (success, response).
using HttpResponseAction = std::function<void(bool, std::shared_ptr<HttpResponse>)>;

}  // namespace Corvina::NetworkEx
