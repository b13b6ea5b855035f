// Fuzzer bytes as the preferences file: loading never fails the host, and whatever
// loads is saved and loads again with the same values.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/PlayerPrefs.h"

// Loads the input, records what five keys give for each type, then saves, reloads and compares. A
// difference or a failed save aborts, which the fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Runs once, on the first input; the process id keeps parallel fuzzer processes in separate
    // folders.
    static const std::string dir = [] {
        std::string d = "/tmp/prefs-fuzz-" + std::to_string(::getpid());
        std::filesystem::create_directories(d);
        engine::Application::Configure(d, d, d, "editor");
        engine::Debug::SetConsoleLevel(3);
        return d;
    }();
    // Emptied for each input, since an unreadable one leaves a renamed copy behind.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before it is loaded.
    std::ofstream(dir + "/prefs.json", std::ios::binary).write(reinterpret_cast<const char*>(data), size);
    using engine::PlayerPrefs;
    PlayerPrefs::Reload();
    const char* keys[] = {"a", "b", "k", "volume", ""};
    int ints[5];
    float floats[5];
    std::string strings[5];
    for (int i = 0; i < 5; ++i) {
        ints[i] = PlayerPrefs::GetInt(keys[i], -7);
        floats[i] = PlayerPrefs::GetFloat(keys[i], -7.5f);
        strings[i] = PlayerPrefs::GetString(keys[i], "-");
    }
    if (!PlayerPrefs::Save()) std::abort();
    PlayerPrefs::Reload();
    for (int i = 0; i < 5; ++i) {
        float f = PlayerPrefs::GetFloat(keys[i], -7.5f);
        // NaN differs from itself, so it needs its own comparison.
        bool sameFloat = std::isnan(f) ? std::isnan(floats[i]) : f == floats[i];
        if (PlayerPrefs::GetInt(keys[i], -7) != ints[i] || !sameFloat || PlayerPrefs::GetString(keys[i], "-") != strings[i])
            std::abort();
    }
    return 0;
}
