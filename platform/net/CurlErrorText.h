#pragma once
#include <string>

namespace engine {

// The error text of a failed transfer from its libcurl code and libcurl's detail
// message. Every time-out reads exactly "Request timeout"; no other text contains
// "timeout", so callers can tell time-outs apart by that word.
std::string CurlErrorText(int curlCode, const std::string& detail);

// True for codes that come from the TLS layer (handshake, certificate checks).
bool IsTlsError(int curlCode);

}  // namespace engine
