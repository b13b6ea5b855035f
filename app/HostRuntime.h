#pragma once
#include <functional>
#include <string>

#include "app/HostOptions.h"

// Sets the engine and the host up for one process run and drives the player loop.
class HostRuntime {
public:
    HostRuntime() = default;
    HostRuntime(const HostRuntime&) = delete;
    HostRuntime& operator=(const HostRuntime&) = delete;

    // Folders, settings, Lua exposures, the launch scene. False with a reason on failure.
    bool Start(const HostOptions& options, bool terminal, std::string& error);
    // Frames paced to the target frame rate until maxFrames, quit, or stop() is true.
    void Run(long long maxFrames, const std::function<bool()>& stop);
    // Sends the quit callbacks.
    void Stop();

private:
    void DrawProgress();
    bool terminal_ = false;
    std::string lastBar_;
};
