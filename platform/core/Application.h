#pragma once
#include <string>

namespace engine {

// Process-wide application facts and folders, set once at start-up.
class Application {
public:
    // The persistent, writable data folder (created on first use by callers).
    static const std::string& persistentDataPath() { return persistentDataPath_; }
    // The application package's shipped data (streaming assets), read-only.
    static const std::string& streamingAssetsPath() { return streamingAssetsPath_; }
    // The project data folder (development runs read Lua sources under it).
    static const std::string& dataPath() { return dataPath_; }
    // "editor" on a development run, "android" for a device build.
    static const std::string& platform() { return platform_; }
    static bool isEditor() { return platform_ == "editor"; }
    static const std::string& version() { return version_; }
    // The application's package identifier.
    static const std::string& identifier() { return identifier_; }

    // True in the running host (it has no edit mode); tools that only read content set it false.
    static bool isPlaying() { return isPlaying_; }
    static void set_isPlaying(bool playing) { isPlaying_ = playing; }

    static int targetFrameRate() { return targetFrameRate_; }
    static void set_targetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Ends the player loop after the current frame.
    static void Quit();

    static void Configure(std::string persistent, std::string streaming, std::string data, std::string platform);
    static void set_version(std::string v) { version_ = std::move(v); }

private:
    static inline std::string persistentDataPath_ = ".";
    static inline std::string streamingAssetsPath_ = ".";
    static inline std::string dataPath_ = ".";
    static inline std::string platform_ = "editor";
    static inline std::string version_ = "5.8.0";
    static inline std::string identifier_ = "com.corvina.free.slots.casino.gp";
    static inline int targetFrameRate_ = -1;
    static inline bool isPlaying_ = true;
};

}  // namespace engine
