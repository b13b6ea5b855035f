// The development pipeline end to end: launch scene, boot, Lua game, input, pause,
// quit and soft restarts, on the real player loop with a virtual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/boot/GameLoadMgr.h"
#include "host/entry/MyFirstEntry.h"
#include "host/entry/SlotsGameManager.h"
#include "host/lua/LuaUtil.h"
#include "platform/core/Debug.h"
#include "platform/core/Input.h"
#include "platform/core/PlayerLoop.h"
#include "services/social/AppleUtility.h"
#include "tests/support/HostHarness.h"

namespace {

namespace fs = std::filesystem;
using Corvina::SlotsGameManager;

// A game manager table that counts every host call in globals.
const char* kEntry = R"(
    frames, lates, keys, pauses, quits = 0, 0, 0, 0, 0
    requiredFrame = Engine.Time.frameCount
    local mgr = { name = 'fixture' }
    function mgr:OnAnyKeyPressed() keys = keys + 1 end
    function mgr:OnGamePause(p) pauses = pauses + 1; lastPause = tostring(p) end
    function mgr:OnGameQuit() quits = quits + 1 end
    Corvina.SlotsGameManager.Me:SetLuaMgrUpdate(mgr, function(t)
        frames = frames + 1
        if frames == 1 then firstUpdateFrame = Engine.Time.frameCount; updateTable = t.name end
        if restartAt and frames == restartAt then Corvina.SlotsGameManager.Me:ReturnLaunchScene() end
    end)
    Corvina.SlotsGameManager.Me:SetLuaLateUpdate(function(t) lates = lates + 1 end)
    json = require('rapidjson').encode({1, 2})
)";

// This state is reached even when the entry module raises an error, as the launch view test below
// relies on, so a true result does not prove that the Lua game loaded. Tests that need the game
// must also read its globals.
bool Booted(HostHarness& h) { return SlotsGameManager::Me().State() == Corvina::GameState::LuaLoading; }

TEST(DevBootTest, BootsIntoTheGameAndCallsItsUpdateInTheSameFrame) {
    HostHarness h;
    h.StartEditor(h.WriteProject({{"LuaGameEntry.lua", kEntry}}));
    ASSERT_TRUE(h.RunUntil([&] { return Booted(h); }, 50));
    // The entry chunk stores requiredFrame while it is being required, and the update stores
    // firstUpdateFrame on its first call. Equal numbers mean that no frame passes between loading
    // the game and updating it.
    EXPECT_EQ(h.LuaGlobal("firstUpdateFrame"), h.LuaGlobal("requiredFrame"));
    EXPECT_EQ(h.LuaGlobal("updateTable"), "fixture");
    EXPECT_EQ(h.LuaGlobal("json"), "[1,2]");
    // States are logged in order of entry.
    std::vector<std::string> switches;
    // rfind with position 0 matches only at the start of the text, and the prefix is 18 characters
    // long, so substr(18) leaves the bare state name.
    for (auto& l : h.log())
        if (l.text.rfind("switch to state : ", 0) == 0) switches.push_back(l.text.substr(18));
    EXPECT_EQ(switches, (std::vector<std::string>{"Presetting", "SetupLua", "Complete"}));
    // Presetting's entry ends before its routine moves on; SetupLua completes inside its own.
    EXPECT_EQ(h.EnterRecords(), (std::vector<std::string>{"Presetting+label", "Complete", "SetupLua"}));
    EXPECT_TRUE(Corvina::GameLoad::GameLoadMgr::Me().IsComplete());
}

TEST(DevBootTest, SourceLoadersHandLuaTheFileBytesUnchanged) {
    HostHarness h;
    // A byte-order mark and two bytes that are not UTF-8 inside a string literal.
    const std::string body = "\xEF\xBB\xBF" "return { s = '\xFF\xFE' }\n";
    // The codes function turns a string into decimal byte values, so the results come back as
    // plain ASCII and reading the globals cannot itself alter the odd bytes. Each require goes to
    // a module stored in a different place.
    fs::path project = h.WriteProject({{"LuaGameEntry.lua", R"(
        local function codes(s) return table.concat({ s:byte(1, -1) }, ',') end
        Corvina.SlotsGameManager.Me:AddExtraLoader('SpecialFolder', '')
        a = codes(require('inner').s)
        b = codes(require('outer').s)
        c = codes(require('cov.mod').s)
        d = codes(require('SpecialFolder/extra').s)
    )"}, {"inner.lua", body}, {"SpecialFolder/extra.lua", body}});
    // These two modules sit in their own folders under the project, so their directories are made
    // here. The dot in 'cov.mod' stands for a folder level, which gives cov/mod.lua. Both must
    // exist before StartEditor, because the entry module requires them during the boot.
    for (auto p : {project / "ExternalLuaScript" / "outer.lua", project / "ExtraTool" / "LuaCovTool" / "cov" / "mod.lua"}) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << body;
    }
    h.StartEditor(project);
    ASSERT_TRUE(h.RunUntil([&] { return Booted(h); }, 50));
    // 255 and 254 are the bytes FF and FE. A loader that converted the file through text would
    // have replaced them, since neither is valid in UTF-8.
    for (const char* g : {"a", "b", "c", "d"}) EXPECT_EQ(h.LuaGlobal(g), "255,254") << g;
}

TEST(DevBootTest, HeldKeysPauseAndQuitReachTheGameManagerByName) {
    HostHarness h;
    h.StartEditor(h.WriteProject({{"LuaGameEntry.lua", kEntry}}));
    ASSERT_TRUE(h.RunUntil([&] { return Booted(h); }, 50));
    engine::Input::SetAnyKeyHeld(true);
    // The callback runs once per frame while a key is held, not once per press, so ten frames give
    // keys = 10. The single frame after the release must add nothing.
    h.Frames(10);
    engine::Input::SetAnyKeyHeld(false);
    h.Frames(1);
    // No frame runs between these messages and the checks, so they have to reach Lua inside the
    // Send calls. Pause and resume share one callback: pauses becomes 2 and lastPause keeps the
    // argument of the second call, "false".
    engine::PlayerLoop::Get().SendPause(true);
    engine::PlayerLoop::Get().SendPause(false);
    engine::PlayerLoop::Get().SendQuit();
    EXPECT_EQ(h.LuaNumber("keys"), 10);
    EXPECT_EQ(h.LuaNumber("pauses"), 2);
    EXPECT_EQ(h.LuaGlobal("lastPause"), "false");
    EXPECT_EQ(h.LuaNumber("quits"), 1);
    EXPECT_GT(h.LuaNumber("lates"), 0);
}

TEST(DevBootTest, MissingCallbacksAreNotCalledAndRaiseNothing) {
    HostHarness h;
    // The manager table is empty, so the key, pause and quit messages below find no function to
    // call. The host has to look a callback up before calling it, or the nil call would be logged
    // as an exception.
    h.StartEditor(h.WriteProject({{"LuaGameEntry.lua",
                                   "Corvina.SlotsGameManager.Me:SetLuaMgrUpdate({}, function() n = (n or 0) + 1 end)"}}));
    ASSERT_TRUE(h.RunUntil([&] { return Booted(h); }, 50));
    engine::Input::SetAnyKeyHeld(true);
    h.Frames(3);
    engine::Input::SetAnyKeyHeld(false);
    engine::PlayerLoop::Get().SendPause(true);
    engine::PlayerLoop::Get().SendQuit();
    h.Frames(1);
    for (auto& l : h.log()) EXPECT_NE(l.type, engine::LogType::Exception) << l.text;
}

TEST(DevBootTest, ErrorInTheEntryModuleIsLoggedAndTheGameStaysOnTheLaunchView) {
    HostHarness h;
    // Indexing nil fails while the module is being required, so no update function is ever
    // registered. The five extra frames below would show a second log entry if the host tried the
    // module again.
    h.StartEditor(h.WriteProject({{"LuaGameEntry.lua", "local x = nil; x.boom = 1"}}));
    ASSERT_TRUE(h.RunUntil([&] { return Booted(h); }, 50));
    h.Frames(5);
    EXPECT_EQ(h.CountLogged("LuaGameEntry:1: attempt to index"), 1);  // required once, with its place
    EXPECT_TRUE(h.Logged("stack traceback:"));
    EXPECT_EQ(SlotsGameManager::Me().State(), Corvina::GameState::LuaLoading);
}

TEST(DevBootTest, SoftRestartRebootsWithOneLogHookAndAFreshEnvironment) {
    HostHarness h;
    // The prefix sets a global that the update compares with its own count, so the third update
    // asks for the restart from inside a Lua call, while the old environment is still running.
    h.StartEditor(h.WriteProject({{"LuaGameEntry.lua", std::string("restartAt = 3\n") + kEntry}}));
    ASSERT_TRUE(h.RunUntil([&] { return Booted(h); }, 50));
    // Kept to tell the two boots apart: Booted alone can still be true of the first one, so the
    // second wait below also demands a different environment.
    auto first = Corvina::LuaUtil::LuaEnv;
    // Both counts are taken as starting values, so the checks hold whatever the singletons had
    // counted before.
    int boots = Corvina::GameLoad::GameLoadMgr::Me().InitCount();
    int appleStarts = Corvina::AppleUtility::Me().initCount();
    // The update of the restart frame still runs first; then the boot starts over.
    ASSERT_TRUE(h.RunUntil([&] { return Corvina::GameLoad::GameLoadMgr::Me().InitCount() == boots + 1; }, 50));
    ASSERT_TRUE(h.RunUntil([&] { return Booted(h) && Corvina::LuaUtil::LuaEnv != first; }, 50));
    // Keep this short. The second environment runs the same entry file, restartAt = 3 included, so
    // running on would lead to another restart and change the counts below.
    h.Frames(2);
    EXPECT_FALSE(first->alive());
    EXPECT_EQ(engine::Debug::HookCount(), 2);  // the entry's crash hook and the harness's
    EXPECT_EQ(Corvina::AppleUtility::Me().initCount(), appleStarts);  // first boot only
    EXPECT_TRUE(MyFirstEntry::root);
    EXPECT_EQ(h.CountLogged("switch to state : Presetting"), 2);
}

}  // namespace
