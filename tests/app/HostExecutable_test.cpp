// The executable as a developer runs it: `corvina-host --editor DIR`.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A throwaway project folder with the given text as its Lua entry script, removed again by the
// destructor. The host's data folder lies under the same directory and goes with it.
struct Project {
    fs::path dir;
    explicit Project(const std::string& entry) {
        // mkdtemp replaces the six X characters in place, so the template must be a writable array
        // and not a pointer to a literal. The unique name keeps projects apart.
        char tmpl[] = "/tmp/corvina-host-exe-XXXXXX";
        dir = mkdtemp(tmpl);
        fs::create_directories(dir / "project" / "LuaScript");
        std::ofstream(dir / "project" / "LuaScript" / "LuaGameEntry.lua") << entry;
    }
    ~Project() {
        // The overload with an error code reports a failed removal without throwing, which a
        // destructor must not do.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Runs the host for a few frames; returns what it wrote (stdout and stderr).
    std::string Run(const std::string& extra) const {
        // The read below ends only when the host closes its output, so --frames bounds the run.
        // 2>&1 merges stderr into the pipe, which popen alone would not capture.
        std::string cmd = std::string(CORVINA_HOST_EXE) + " --editor " + (dir / "project").string() + " --data " +
                          (dir / "data").string() + " --frames 20 " + extra + " 2>&1";
        std::string out;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return out;
        std::array<char, 4096> buf{};
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
        // Waits for the host to exit, so the project folder is not removed under a running
        // process.
        pclose(p);
        return out;
    }
};

// The entry script prints a greeting and LogUtil's three switches, and the host runs it once per
// log level. Only "none" hides the prints, while the switches read the same wherever they are
// shown.
TEST(HostExecutable, PrintsShowAtTheDefaultLevelAndTheLogLevelLeavesLogUtilAlone) {
    Project project(R"(
        print('hello from the game')
        print('switches', tostring(Corvina.LogUtil.enableLog), tostring(Corvina.LogUtil.enableWarn),
              tostring(Corvina.LogUtil.enableError))
    )");
    struct Case { const char* flags; bool printShown; };
    // The empty flags stand for the default level, which must behave like "info" and "warn" here.
    for (const Case& c : {Case{"", true}, Case{"--log-level info", true}, Case{"--log-level warn", true},
                          Case{"--log-level none", false}}) {
        std::string out = project.Run(c.flags);
        EXPECT_EQ(out.find("hello from the game") != std::string::npos, c.printShown) << c.flags << "\n" << out;
        // The switches are themselves printed, so they can be checked only where prints show.
        // Lua's print puts tabs between its arguments, hence the \t in the expected text.
        if (c.printShown) EXPECT_NE(out.find("switches\tfalse\tfalse\ttrue"), std::string::npos) << c.flags << "\n" << out;
    }
}

}  // namespace
