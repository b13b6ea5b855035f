#pragma once
#include <string>
#include <string_view>

namespace sdk {

// How a secret (token, receipt, transaction id) may appear in a log line: never in
// full. Long values keep their last four characters so two can be told apart.
inline std::string Redact(std::string_view secret) {
    if (secret.empty()) return "";
    if (secret.size() < 16) return "<redacted>";
    return "<redacted>..." + std::string(secret.substr(secret.size() - 4));
}

}  // namespace sdk
