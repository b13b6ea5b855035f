#pragma once
#include <string>

namespace engine {

// Facts about the device the host runs on. On this machine they come from the OS;
// tests and the executable may override them.
class SystemInfo {
public:
    // A stable identifier of this device: 32 hex digits of HMAC-SHA256 over the machine
    // id keyed with the application key (the raw machine id is confidential, see
    // machine-id(5)), else one generated and kept under the persistent data folder.
    static std::string deviceUniqueIdentifier();
    // The application key of that hash: "CORVINA_DEVICE_ID_KEY" from the environment
    // when set, else kDefaultDeviceIdKey; SetDeviceIdKey overrides both.
    static constexpr const char* kDefaultDeviceIdKey = "corvina-host-device-id";
    static std::string deviceIdKey();
    static void SetDeviceIdKey(std::string key);
    // The application-specific id of a machine id under key.
    static std::string AppSpecificId(const std::string& machineId, const std::string& key);
    static std::string deviceModel();
    static std::string operatingSystem();
    static std::string graphicsDeviceName();
    static std::string graphicsDeviceType();
    // Physical memory in megabytes.
    static int systemMemorySize();
    static void OverrideDeviceId(std::string id);
};

// The screen's size in pixels.
class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static void SetSize(int w, int h) { width_ = w; height_ = h; }

private:
    static inline int width_ = 1920;
    static inline int height_ = 1080;
};

}  // namespace engine
