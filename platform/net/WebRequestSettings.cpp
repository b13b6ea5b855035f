/*
 * Fills the one settings object from the environment when Get first runs.
 */
#include "platform/net/WebRequestSettings.h"

#include <cstdlib>

namespace engine {

WebRequestSettings::WebRequestSettings() {
    if (const char* ca = std::getenv("CORVINA_CA_FILE")) caFile_ = ca;
    if (const char* max = std::getenv("CORVINA_MAX_BODY_BYTES")) {
        char* end = nullptr;
        unsigned long long v = std::strtoull(max, &end, 10);
        // Only a whole decimal number above 0 counts; "64k" or "0" leaves the default limit.
        if (end != max && *end == '\0' && v > 0) maxBufferedBody_ = v;
    }
}

WebRequestSettings& WebRequestSettings::Get() {
    static WebRequestSettings settings;
    return settings;
}

}  // namespace engine
