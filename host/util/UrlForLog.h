#pragma once
#include <string>
#include <string_view>

namespace Corvina {

// The URL as log lines show it: without its query and fragment, which may carry
// tokens or personal data.
std::string UrlForLog(std::string_view url);

}  // namespace Corvina
