/*
 * Reads screen, identifier and data path from the engine's device layer and opens links through
 * it.
 */
#include "host/util/DeviceUtil.h"

#include "platform/device/AndroidBridge.h"
#include "platform/device/SystemInfo.h"
#include "platform/device/UrlOpener.h"

namespace Corvina {

float DeviceUtil::GetScreenWidthHeightRatio() {
    // Cast before dividing to keep the fraction: 1920 by 1080 gives about 1.78, not 1.
    return static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
}

std::string DeviceUtil::GetDeviceId() { return engine::SystemInfo::deviceUniqueIdentifier(); }

std::string DeviceUtil::GetAndroidReleasePersistentDataPath() {
    if (_releasePersistentDataPath.empty()) {
        auto v = engine::AndroidBridge::CallActivity("getPersistentDataPath");
        // An answer of another type leaves the cache empty, so the next call asks again.
        if (auto* s = std::get_if<std::string>(&v)) _releasePersistentDataPath = *s;
    }
    return _releasePersistentDataPath;
}

void DeviceUtil::OpenURL(const std::string& url) { engine::UrlOpener::OpenURL(url); }

}  // namespace Corvina
