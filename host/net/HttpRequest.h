#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/net/HttpMethod.h"
#include "host/net/HttpResponse.h"
#include "host/net/RequestCode.h"

namespace Corvina::NetworkEx {

// One queued request of the HTTP client.
struct HttpRequest {
    int32_t MaxTryAcount = 1;                                 // tries allowed, the first included
    int32_t RequestId = 0;                                    // given by the client
    HttpMethod Method = HttpMethod::Get;
    std::string Url;
    std::optional<std::map<std::string, std::string>> Headers;  // extra request headers
    std::optional<std::vector<int32_t>> Bodies;               // body, one element per byte
    int32_t Timeout = 5;                                      // seconds; 0 = none
    HttpResponseAction ResultAction;                          // empty: nobody to tell
    std::string CustomParam;                                  // the caller's; never read here
    RequestCode code = RequestCode::Success;                  // outcome of the latest try
    int32_t tryCount = 0;                                     // tries started so far
};

}  // namespace Corvina::NetworkEx
