/*
 * Checks the preference store against real files in a scratch folder: values survive a reload, bad
 * files are set aside, leftover temporaries are cleaned up, and a killed writer loses nothing. The
 * store is shared by the whole process, so the fixture points it at a new folder and calls Reload
 * around each test. Tests call Reload again whenever the next read has to come from disk, and that
 * read triggers the load.
 */
#include "platform/core/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/JsonParse.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// Reads in binary so contents compare byte for byte; a file that cannot be opened gives an empty
// string.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class PlayerPrefsFile : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id separates parallel test runs and the counter separates tests within one
        // process.
        dir_ = fs::path(CORVINA_BINARY_DIR) / "test-scratch" /
               ("prefs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Application::Configure(dir_.string(), dir_.string(), dir_.string(), "editor");
        Debug::SetConsoleLevel(3);
        // The hook captures this, so TearDown removes it before the fixture is destroyed.
        hook_ = Debug::AddHook([this](const std::string& m, const std::string&, LogType) { lines_.push_back(m); });
        PlayerPrefs::Reload();
    }
    void TearDown() override {
        Debug::RemoveHook(hook_);
        Debug::SetConsoleLevel(0);
        PlayerPrefs::Reload();
        // With an error code, a failed cleanup does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path File() const { return dir_ / "prefs.json"; }
    std::vector<fs::path> Aside() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().starts_with("prefs.json.unreadable-")) out.push_back(e.path());
        return out;
    }

    fs::path dir_;
    int hook_ = 0;
    std::vector<std::string> lines_;
};

TEST_F(PlayerPrefsFile, NonFiniteFloatsAreStoredSoTheyReadBack) {
    // An ordinary value saved beside the odd ones, to show that they do not spoil the rest of the
    // file.
    PlayerPrefs::SetInt("coins", 40);
    PlayerPrefs::SetFloat("nan", std::nanf(""));
    PlayerPrefs::SetFloat("up", INFINITY);
    PlayerPrefs::SetFloat("down", -INFINITY);
    PlayerPrefs::SetFloat("plain", 0.1f);
    EXPECT_TRUE(PlayerPrefs::Save());
    rapidjson::Document d;
    EXPECT_EQ(ParseJson(Read(File()), d), "") << Read(File());
    // Without this the checks below would read the map in memory and prove nothing about the file.
    PlayerPrefs::Reload();
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan", 1)));
    EXPECT_EQ(PlayerPrefs::GetFloat("up"), INFINITY);
    EXPECT_EQ(PlayerPrefs::GetFloat("down"), -INFINITY);
    EXPECT_EQ(PlayerPrefs::GetFloat("plain"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 40) << "one odd value once lost every preference";
    EXPECT_TRUE(Aside().empty());
}

TEST_F(PlayerPrefsFile, AnUnreadableFileIsKeptAsideAndLogged) {
    // Three ways to fail: JSON cut off in the middle, valid JSON that is not an object, and
    // 100,000 nested arrays, which test the parser's handling of depth.
    for (const std::string& bad : std::vector<std::string>{"{\"coins\":{\"t\":\"i\",\"v\":", "[1,2]", std::string(100000, '[')}) {
        // Starts each input with an empty folder, so exactly one set-aside file is expected.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream(File(), std::ios::binary) << bad;
        lines_.clear();
        PlayerPrefs::Reload();
        // This read performs the load, which moves the bad file away and logs it.
        EXPECT_EQ(PlayerPrefs::GetInt("coins", -1), -1);
        auto aside = Aside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(Read(aside[0]), bad);
        ASSERT_EQ(lines_.size(), 1u);
        EXPECT_NE(lines_[0].find("cannot be read"), std::string::npos) << lines_[0];
        EXPECT_NE(lines_[0].find(aside[0].filename().string()), std::string::npos) << lines_[0];
        PlayerPrefs::SetInt("coins", 5);
        EXPECT_EQ(Read(aside[0]), bad) << "a save never replaces the kept file";
    }
}

TEST_F(PlayerPrefsFile, TemporariesOfDeadWritersAreRemovedAtStart) {
    // The child exits at once and is waited for below, which yields a process id whose process has
    // ended.
    pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ASSERT_GT(dead, 0);
    ::waitpid(dead, nullptr, 0);
    const fs::path stale = dir_ / ("prefs.json.tmp" + std::to_string(dead));
    // The parent of the test process is still running, so its id stands for a live writer.
    const fs::path live = dir_ / ("prefs.json.tmp" + std::to_string(::getppid()));
    const fs::path other = dir_ / "notes.tmpx";
    for (const auto& p : {stale, live, other}) std::ofstream(p) << "half";
    PlayerPrefs::Reload();
    // Looking up a key triggers the load, and the cleanup of temporaries is part of it.
    EXPECT_FALSE(PlayerPrefs::HasKey("x"));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live)) << "its writer still runs";
    EXPECT_TRUE(fs::exists(other));
}

// A writer killed at any moment leaves the old preferences or the new ones.
TEST_F(PlayerPrefsFile, AKillDuringAWriteLeavesOldOrNewNeverNone) {
    // Gives the file a known value, so reading "none" later can only mean that the preferences
    // were lost.
    PlayerPrefs::SetString("round", "0");
    // About 200 KB makes each write long enough for a kill to have a good chance of landing inside
    // it.
    const std::string filler(200000, 'f');
    // The delay before the kill grows by 1.7 ms a round, from 2.7 ms to 35 ms, so it hits
    // different moments of the write.
    for (int round = 1; round <= 20; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Loops until killed, so the child never returns into the test framework.
            for (int i = 0;; ++i) {
                PlayerPrefs::SetString("filler", filler + std::to_string(i));
                PlayerPrefs::SetString("round", std::to_string(round));
            }
        }
        ::usleep(static_cast<useconds_t>(1000 + round * 1700));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // The child changed its own copy of memory, so the parent must read the file to see what
        // it wrote.
        PlayerPrefs::Reload();
        std::string r = PlayerPrefs::GetString("round", "none");
        // In round 7, "6" means the child died before its first round value was stored, and "7"
        // that it got that far.
        EXPECT_TRUE(r == "0" || r == std::to_string(round - 1) || r == std::to_string(round)) << round << ": " << r;
        EXPECT_TRUE(Aside().empty()) << round;
        PlayerPrefs::SetString("round", std::to_string(round));
    }
}

}  // namespace
}  // namespace engine
