#pragma once
// Test helpers for the SDK stand-ins and their adapters (header only, tests only).
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/PlayerPrefs.h"

namespace sdk::testing {

// A fresh persistent data folder for one test; removed afterwards.
struct TempDataFolder {
    std::string path;
    TempDataFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "corvina-sdk-XXXXXX").string();
        path = mkdtemp(tmpl.data());
        engine::Application::Configure(path, path, path, "editor");
        engine::PlayerPrefs::Reload();
    }
    ~TempDataFolder() {
        engine::Application::Configure(".", ".", ".", "editor");
        engine::PlayerPrefs::Reload();
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;
};

// Every engine log line while alive, with its trace and level.
struct LogCapture {
    struct Line {
        std::string text, trace;
        engine::LogType type;
    };
    std::vector<Line> lines;
    int hook;
    LogCapture() {
        hook = engine::Debug::AddHook([this](const std::string& c, const std::string& s, engine::LogType t) {
            lines.push_back({c, s, t});
        });
    }
    ~LogCapture() { engine::Debug::RemoveHook(hook); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Contains(const std::string& part) const {
        for (const auto& l : lines)
            if (l.text.find(part) != std::string::npos || l.trace.find(part) != std::string::npos) return true;
        return false;
    }
    int Count(const std::string& part) const {
        int n = 0;
        for (const auto& l : lines)
            if (l.text.find(part) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace sdk::testing
