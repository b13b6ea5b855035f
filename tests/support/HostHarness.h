#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Debug.h"

// Runs the real host (launch scene, boot, Lua game) inside a test process on a
// virtual clock, with its own data and package folders under a temporary directory.
class HostHarness {
public:
    struct LogLine {
        engine::LogType type;
        std::string text;
    };

    HostHarness();
    HostHarness(const HostHarness&) = delete;
    HostHarness& operator=(const HostHarness&) = delete;
    ~HostHarness();

    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path dataDir() const { return dir_ / "data"; }

    // Development pipeline over a project folder holding LuaScript/.
    void StartEditor(const std::filesystem::path& project);
    // Device pipeline: package folder (file:// package data) and a center server URL.
    void StartDevice(const std::filesystem::path& package, const std::string& centerUrl);
    // Writes a project whose LuaScript holds these files (name -> source).
    std::filesystem::path WriteProject(const std::vector<std::pair<std::string, std::string>>& files);

    // Runs frames of dt virtual seconds; between frames sleeps realSleepMs for the network.
    void Frames(int n, double dt = 1.0 / 60, int realSleepMs = 0);
    // Runs frames until pred is true or maxFrames ran; returns pred().
    bool RunUntil(const std::function<bool()>& pred, int maxFrames = 2000, double dt = 1.0 / 60, int realSleepMs = 1);

    // A global of the Lua environment as text ("" when absent).
    std::string LuaGlobal(const std::string& name) const;
    double LuaNumber(const std::string& name) const;
    // Log lines since the start (all levels, whatever the console shows).
    const std::vector<LogLine>& log() const { return log_; }
    bool Logged(const std::string& fragment) const;
    // The boot's "CSEnter..." analytics records in order, as state names without the
    // mode prefix; a record that carries the plug-in label gets "+label".
    std::vector<std::string> EnterRecords() const;
    int CountLogged(const std::string& fragment) const;

private:
    std::filesystem::path dir_;
    std::shared_ptr<engine::VirtualClock> clock_;
    std::vector<LogLine> log_;
    int hook_ = 0;
};
