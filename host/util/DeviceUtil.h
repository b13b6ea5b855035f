#pragma once
#include <string>

namespace Corvina {

// Design resolution, device identifier, Android persistent data path, open-URL.
class DeviceUtil {
public:
    static constexpr float DesignWidth = 1920.0f;
    static constexpr float DesignHeight = 1080.0f;
    static inline float DesignRatio = 1.7777778f;

    static float GetDesignWidthHeightRatio() { return DesignRatio; }
    static float GetScreenWidthHeightRatio();
    // The engine's unique device identifier, taken on each call.
    static std::string GetDeviceId();
    // The current activity's persistent data path, cached once non-empty.
    static std::string GetAndroidReleasePersistentDataPath();
    static void OpenURL(const std::string& url);

private:
    static inline std::string _releasePersistentDataPath;
};

}  // namespace Corvina
