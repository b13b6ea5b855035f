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
    // Sends the quit callbacks, with Lua let run again after an interruption.
    void Stop();
    // Why the boot stopped, when the game does not run (boot not over, or the entry
    // module registered nothing) and an error was logged on the way (one line); empty
    // when the game runs or the boot is still under way.
    std::string BootFailure() const;

private:
    void DrawProgress();
    bool terminal_ = false;
    std::string lastBar_;
    std::string lastError_;  // the last error logged since the boot last started
    int hook_ = 0;
};
