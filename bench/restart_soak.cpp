// Soft restarts of the development boot, 100 in one process: the time of one beside
// the floor of its Lua work (a fresh Lua environment running the same entry chunk,
// then closed), and what grows between the 10th and the 100th restart.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "bench/PeerComparison.h"
#include "host/entry/SlotsGameManager.h"
#include "platform/lua/Env.h"
#include "host/lua/LuaUtil.h"
#include "platform/core/Debug.h"
#include "tests/support/HostHarness.h"

namespace {

// The first two fields of statm are the total and resident sizes in pages. With 4,096-byte pages
// each counts 4 kB, so 2,560 resident pages give 10,240 kB. If the file cannot be read the result
// is 0.
long ResidentKb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The count includes the "." and ".." entries and the descriptor opendir itself holds. They are
// there in every call, so they cancel out when two counts are subtracted; the number alone is too
// high.
int OpenFiles() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) ++n;
        closedir(d);
    }
    return n;
}

// Gives every boot a table of 1,000 rows and a registered update callback, so a restart has Lua
// state to let go of. The peer chunk below builds the same table and must change with it.
constexpr const char* kEntry = R"(
            local mgr = { data = {} }
            for i = 1, 1000 do mgr.data[i] = { id = i, name = 'item' .. i } end
            Corvina.SlotsGameManager.Me:SetLuaMgrUpdate(mgr, function(t) ticks = (ticks or 0) + 1 end)
        )";

void BM_HundredSoftRestarts(benchmark::State& state) {
    benchpeer::PeerComparison line("a fresh Lua environment running the entry chunk", "ms/restart", benchpeer::kNoGoal);
    for (auto _ : state) {
        HostHarness h;
        h.StartEditor(h.WriteProject({{"LuaGameEntry.lua", kEntry}}));
        long rss10 = 0, fds10 = 0;
        double lua10 = 0;
        // A boot counts as complete only when the state, the Lua environment and the manager's Lua
        // handles are all in place.
        auto booted = [] {
            return Corvina::SlotsGameManager::Me().State() == Corvina::GameState::LuaLoading &&
                   Corvina::LuaUtil::LuaEnv && Corvina::SlotsGameManager::Me().HasLuaHandles();
        };
        for (int i = 1; i <= 100; ++i) {
            // On the first pass this waits for the initial boot; later the restart at the end of
            // the previous pass has already been waited for.
            if (!h.RunUntil(booted, 200)) {
                state.SkipWithError("the boot did not complete");
                return;
            }
            h.Frames(2);
            // The baseline is taken on the tenth boot, after nine restarts, so caches and pools
            // filled early on do not count as growth.
            if (i == 10) {
                rss10 = ResidentKb();
                fds10 = OpenFiles();
                lua10 = static_cast<double>(Corvina::LuaUtil::LuaEnv->MemoryBytes());
            }
            const auto start = std::chrono::steady_clock::now();
            Corvina::SlotsGameManager::Me().ReturnLaunchScene();
            // The boot being left satisfied the same test, so a frame runs before polling to let
            // the restart get under way. That frame is part of the measured time.
            h.Frames(1);
            if (!h.RunUntil(booted, 200)) break;
            line.AddOurs(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            // Sampled in every pass, right after our restart, so both sides see the process at the
            // same age. Closing the environment is timed too, as a restart also has to replace the
            // old one.
            line.AddPeer(benchpeer::SecondsPerRun([] {
                             auto env = lua::Env::Create();
                             // The entry's own work; the game manager call is left out.
                             env->DoChunk("local mgr = { data = {} } for i = 1, 1000 do mgr.data[i] = { id = i, name = 'item' .. i } end",
                                          "entry", lua::Table());
                             env->Dispose();
                         }) * 1e3);
        }
        h.RunUntil(booted, 200);
        state.counters["rss_growth_kB"] = static_cast<double>(ResidentKb() - rss10);
        state.counters["open_files_growth"] = static_cast<double>(OpenFiles() - fds10);
        state.counters["lua_growth_kB"] = (static_cast<double>(Corvina::LuaUtil::LuaEnv->MemoryBytes()) - lua10) / 1024.0;
        state.counters["log_hooks"] = engine::Debug::HookCount() - 1;  // less the harness's own
        state.counters["restarts"] = 100;
    }
    line.Report(state);
}
// One iteration is enough, as it already yields up to 100 samples of each side.
BENCHMARK(BM_HundredSoftRestarts)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
