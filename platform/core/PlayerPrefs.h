#pragma once
#include <string>

namespace engine {

// The preference store: ints, floats and strings by key, persisted as JSON in
// "prefs.json" of the persistent data folder, written atomically on Save.
class PlayerPrefs {
public:
    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0.0f);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes to disk now (also done after every change). False when the write failed.
    static bool Save();
    // Forgets the in-memory copy so the next read loads the file again (tests, folder change).
    static void Reload();
};

}  // namespace engine
