/*
 * Keeps each requested URL in a process-wide list and logs it, launching nothing, so callers can
 * inspect what was asked for.
 */
#include "platform/device/UrlOpener.h"

#include "platform/core/Debug.h"

namespace engine {

namespace {
std::vector<std::string>& List() {
    static std::vector<std::string> v;
    return v;
}
}  // namespace

void UrlOpener::OpenURL(const std::string& url) {
    List().push_back(url);
    Debug::Log("open url: " + url);
}
const std::vector<std::string>& UrlOpener::Opened() { return List(); }
void UrlOpener::Clear() { List().clear(); }

}  // namespace engine
