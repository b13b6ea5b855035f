// Soft restarts of the development boot, 100 in one process. Reports what grows
// between the 10th and the 100th restart.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <unistd.h>

#include <fstream>

#include "host/entry/SlotsGameManager.h"
#include "host/lua/LuaUtil.h"
#include "platform/core/Debug.h"
#include "tests/support/HostHarness.h"

namespace {

long ResidentKb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int OpenFiles() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) ++n;
        closedir(d);
    }
    return n;
}

void BM_HundredSoftRestarts(benchmark::State& state) {
    for (auto _ : state) {
        HostHarness h;
        h.StartEditor(h.WriteProject({{"LuaGameEntry.lua", R"(
            local mgr = { data = {} }
            for i = 1, 1000 do mgr.data[i] = { id = i, name = 'item' .. i } end
            Corvina.SlotsGameManager.Me:SetLuaMgrUpdate(mgr, function(t) ticks = (ticks or 0) + 1 end)
        )"}}));
        long rss10 = 0, fds10 = 0;
        double lua10 = 0;
        auto booted = [] {
            return Corvina::SlotsGameManager::Me().State() == Corvina::GameState::LuaLoading &&
                   Corvina::LuaUtil::LuaEnv && Corvina::SlotsGameManager::Me().HasLuaHandles();
        };
        for (int i = 1; i <= 100; ++i) {
            if (!h.RunUntil(booted, 200)) {
                state.SkipWithError("the boot did not complete");
                return;
            }
            h.Frames(2);
            if (i == 10) {
                rss10 = ResidentKb();
                fds10 = OpenFiles();
                lua10 = static_cast<double>(Corvina::LuaUtil::LuaEnv->MemoryBytes());
            }
            Corvina::SlotsGameManager::Me().ReturnLaunchScene();
            h.Frames(1);
        }
        h.RunUntil(booted, 200);
        state.counters["rss_growth_kB"] = static_cast<double>(ResidentKb() - rss10);
        state.counters["open_files_growth"] = static_cast<double>(OpenFiles() - fds10);
        state.counters["lua_growth_kB"] = (static_cast<double>(Corvina::LuaUtil::LuaEnv->MemoryBytes()) - lua10) / 1024.0;
        state.counters["log_hooks"] = engine::Debug::HookCount() - 1;  // less the harness's own
        state.counters["restarts"] = 100;
    }
}
BENCHMARK(BM_HundredSoftRestarts)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
