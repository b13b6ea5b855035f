// The corvina-host executable as a process: how it ends on signals and under --frames,
// with a Lua game that never returns from its update.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// POSIX leaves it to the program to declare this variable. It is passed to posix_spawn so that the
// child gets the environment of the test.
extern char** environ;

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Runs one child process at a time. pid_ holds the child until WaitExit has collected it and is -1
// when there is none, so TearDown knows whether a process is left to kill.
class HostProcess : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id separates test programs running side by side, and the counter separates
        // the tests within one. A folder left by an earlier process with the same id is removed
        // first.
        dir_ = fs::path(CORVINA_BINARY_DIR) / "test-scratch" /
               ("host-process-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "project" / "LuaScript");
    }
    void TearDown() override {
        // The check matters because kill with -1 would signal every process the user may signal.
        // Waiting after the kill also makes sure that nothing is still writing to the folder when
        // it is deleted.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The game: its quit callback writes "quit"; its update writes "ready" then runs `update`.
    void WriteGame(const std::string& update, const std::string& quit = "") {
        // The paths go into single-quoted Lua strings, so they must not contain quotes or
        // backslashes. The extra quit code comes after its file is written, so the file shows that
        // the callback was entered even if it never returns. The stream closes at the end of the
        // statement, before any Start.
        std::ofstream(dir_ / "project" / "LuaScript" / "LuaGameEntry.lua")
            << "local mgr = {}\n"
            << "function mgr:OnGameQuit()\n"
            << "  local f = io.open('" << (dir_ / "quit").string() << "', 'w') f:write('quit') f:close()\n"
            << "  " << quit << "\n"
            << "end\n"
            << "Corvina.SlotsGameManager.Me:SetLuaMgrUpdate(mgr, function(t)\n"
            << "  local f = io.open('" << (dir_ / "ready").string() << "', 'w') f:write('1') f:close()\n"
            << "  " << update << "\n"
            << "end)\n";
    }
    void Start(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {CORVINA_HOST_EXE, "--editor", (dir_ / "project").string(), "--data",
                                         (dir_ / "data").string(), "--log-level", "none"};
        args.insert(args.end(), extra.begin(), extra.end());
        // The pointers lead into the strings of args, so args must not change until the child has
        // been spawned. The list has to end with a null pointer.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptor 2 of the child goes to a file that Stderr reads. O_TRUNC empties it, so a
        // second Start in one test does not see the messages of the first.
        posix_spawn_file_actions_addopen(&actions, 2, (dir_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
    }
    bool WaitFor(const fs::path& p, std::chrono::milliseconds limit) {
        auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            // Only the presence of the file counts. It may still be empty at this moment, so
            // callers must not rely on its content.
            if (fs::exists(p)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Waits up to limit for the process to end; its wait status, or -1 when it still runs.
    int WaitExit(std::chrono::milliseconds limit) {
        auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            int status = 0;
            // With WNOHANG the call returns 0 while the child runs and its id once it has ended.
            // The id is then forgotten, because the system may give it to another process that
            // TearDown would otherwise kill.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }
    std::string Stderr() const {
        std::ifstream in(dir_ / "stderr");
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    fs::path dir_;
    pid_t pid_ = -1;
};

TEST_F(HostProcess, OneSignalEndsAnEndlessLoopWithinASecondAndRunsTheQuitCallbacks) {
    for (int sig : {SIGTERM, SIGINT}) {
        // The marker files of the previous signal must go, or the wait below would return before
        // the new process has reached its update.
        fs::remove(dir_ / "ready");
        fs::remove(dir_ / "quit");
        WriteGame("while true do end");
        Start();
        ASSERT_TRUE(WaitFor(dir_ / "ready", std::chrono::seconds(20))) << Stderr();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // long enough for the loop to be compiled
        auto sent = Clock::now();
        ::kill(pid_, sig);
        int status = WaitExit(std::chrono::seconds(5));
        auto took = Clock::now() - sent;
        ASSERT_NE(status, -1) << "still running";
        EXPECT_LT(took, std::chrono::seconds(1)) << sig;
        // WIFEXITED is false for a process killed by a signal, so this demands that the host
        // handles the signal, leaves the Lua loop and exits by itself with 0.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << " " << Stderr();
        EXPECT_TRUE(fs::exists(dir_ / "quit")) << sig;
    }
}

TEST_F(HostProcess, ASecondSignalEndsItAtOnce) {
    // The quit callback is endless as well, so the first signal gets the host out of the update
    // and straight into a second loop.
    WriteGame("while true do end", "while true do end");
    Start();
    ASSERT_TRUE(WaitFor(dir_ / "ready", std::chrono::seconds(20))) << Stderr();
    ::kill(pid_, SIGTERM);
    ASSERT_TRUE(WaitFor(dir_ / "quit", std::chrono::seconds(2))) << "the quit callback runs";
    // Here -1 is the wanted result: the process is still running 300 ms later, so the first signal
    // alone does not break off the quit callback.
    EXPECT_EQ(WaitExit(std::chrono::milliseconds(300)), -1) << "stuck in its quit callback";
    ::kill(pid_, SIGTERM);
    int status = WaitExit(std::chrono::seconds(1));
    // The host exits by itself with 128 plus the signal number, as shells report it: 128 + 15 =
    // 143 for SIGTERM. Being killed by the signal would fail the WIFEXITED check.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << "status " << status;
}

TEST_F(HostProcess, FramesEndAFrameStuckInLua) {
    WriteGame("while true do end");
    // The first update never returns, so 30 frames cannot be completed. The limit must still end
    // the process, with the quit callback run and an exit code of 0.
    Start({"--frames", "30"});
    int status = WaitExit(std::chrono::seconds(15));
    ASSERT_NE(status, -1) << "still running";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << " " << Stderr();
    EXPECT_TRUE(fs::exists(dir_ / "quit"));
}

TEST_F(HostProcess, FramesEndingABootThatFailedExitWithItsReason) {
    // Written directly instead of through WriteGame, so no manager or update is registered and the
    // error is all the entry does.
    std::ofstream(dir_ / "project" / "LuaScript" / "LuaGameEntry.lua") << "error('the entry is broken')\n";
    Start({"--frames", "20"});
    int status = WaitExit(std::chrono::seconds(15));
    ASSERT_NE(status, -1) << "still running";
    // Code 3 separates a boot that failed from a normal end under --frames, which gives 0 in the
    // test above.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "status " << status;
    std::string err = Stderr();
    EXPECT_NE(err.find("corvina-host: the boot did not complete: stopped in "), std::string::npos) << err;
    EXPECT_NE(err.find("the entry is broken"), std::string::npos) << err;
    // A single newline means that the reason and the Lua error share one line, and that nothing
    // else reached the stream with the log level set to none.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
