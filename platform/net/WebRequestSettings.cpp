#include "platform/net/WebRequestSettings.h"

#include <cstdlib>

namespace engine {

WebRequestSettings::WebRequestSettings() {
    if (const char* ca = std::getenv("CORVINA_CA_FILE")) caFile_ = ca;
}

WebRequestSettings& WebRequestSettings::Get() {
    static WebRequestSettings settings;
    return settings;
}

}  // namespace engine
