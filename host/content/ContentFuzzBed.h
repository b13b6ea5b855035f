#pragma once
// A data folder for the content fuzzers: the application configured over a scratch
// folder whose GameCache holds empty file lists, created once per process.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/util/AppSetting.h"
#include "host/util/CoroutineUtil.h"
#include "host/util/LogUtil.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"

namespace Corvina::fuzz {

inline std::string CacheFolder() {
    static const std::string cache = [] {
        namespace fs = std::filesystem;
        fs::path root = fs::path("/tmp") / ("content-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(root / "data" / "GameCache");
        engine::Application::Configure((root / "data").string(), (root / "package").string(), root.string(), "editor");
        AppSetting::SetSimulatePhoneMode(true);
        engine::Debug::SetConsoleLevel(3);
        LogUtil::enableLog = false;
        CoroutineUtil::Init(engine::GameObject::Create("root"));
        return AppSetting::GameCachePath();
    }();
    return cache;
}

inline void WriteCacheFile(const std::string& name, const uint8_t* data, size_t size) {
    std::ofstream(CacheFolder() + "/" + name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace Corvina::fuzz
