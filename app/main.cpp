// corvina-host: boots the Lua game through the device pipeline (or from Lua sources
// with --editor) and runs it frame by frame until it quits or is told to stop.
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/HostOptions.h"
#include "app/HostRuntime.h"
#include "platform/lua/Interrupt.h"

namespace {
// Exit status of a --frames run whose boot stopped in an error state.
constexpr int kBootFailedStatus = 3;

volatile std::sig_atomic_t g_stop = 0;
// The first signal stops the Lua game where it is (even in an endless loop) and lets
// the quit callbacks run; a second one ends the process at once.
void OnSignal(int sig) {
    if (g_stop) ::_exit(128 + sig);
    g_stop = 1;
    lua::Interrupt::Request();
}

std::string DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/corvina-host";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.local/share/corvina-host";
}
}  // namespace

int main(int argc, char** argv) {
    HostOptions o;
    CLI::App app{"Corvina Host: runs the Lua slot-machine game"};
    app.add_option("--editor", o.editorDir, "Development pipeline: load Lua from DIR/LuaScript, DIR/ExternalLuaScript and DIR/ExtraTool/LuaCovTool");
    app.add_option("--data", o.dataDir, "Persistent data folder (default: $XDG_DATA_HOME/corvina-host)");
    app.add_option("--package", o.packageDir, "Application package folder (holds GameCache/package_info.ab and the shipped bundles)");
    app.add_option("--center", o.centerUrl, "Center server base URL, e.g. https://center.example.com");
    app.add_option("--frames", o.frames, "Stop after N frames");
    app.add_option("--log-level", o.logLevel, "Console log level: info, warn, error or none")
        ->check(CLI::IsMember({"info", "warn", "error", "none"}));
    CLI11_PARSE(app, argc, argv);
    if (o.dataDir.empty()) o.dataDir = DefaultDataDir();

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    HostRuntime runtime;
    std::string error;
    if (!runtime.Start(o, isatty(STDOUT_FILENO) != 0, error)) {
        std::fprintf(stderr, "corvina-host: %s\n", error.c_str());
        return 1;
    }
    runtime.Run(o.frames, [] { return g_stop != 0; });
    runtime.Stop();
    if (o.frames >= 0 && !g_stop) {
        std::string why = runtime.BootFailure();
        if (!why.empty()) {
            std::fprintf(stderr, "corvina-host: the boot did not complete: %s\n", why.c_str());
            return kBootFailedStatus;
        }
    }
    return 0;
}
