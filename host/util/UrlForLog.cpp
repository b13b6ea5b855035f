/*
 * Cuts the text at the first '?' or '#', and keeps all of it when neither occurs.
 */
#include "host/util/UrlForLog.h"

namespace Corvina {

std::string UrlForLog(std::string_view url) { return std::string(url.substr(0, url.find_first_of("?#"))); }

}  // namespace Corvina
