// Recording throughput: simulated plinko runs kept per second of one core, on the
// sample board (no peer: the figure is kept for information).
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/PeerComparison.h"
#include "pinball/recorder/RecordingRun.h"
#include "pinball/store/PinBallDataManager.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Debug.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Random.h"

namespace {

void BM_PinballRecording(benchmark::State& state) {
    Corvina::RecordingRun::PrepareHeadlessEngine();
    engine::Debug::SetConsoleLevel(2);
    std::string board;
    engine::ReadWholeFile(std::string(CORVINA_SOURCE_DIR) + "/sample/plinko/board.prefab", board);
    const auto dir = std::filesystem::temp_directory_path() / "corvina-bench-plinko";
    // The loop works inside the temporary directory, so the starting directory is kept to return
    // to.
    const auto old = std::filesystem::current_path();

    const int runs = 300;
    benchpeer::PeerComparison line("no peer", "us/run", benchpeer::kNoGoal);
    double steps = 0;
    for (auto _ : state) {
        // An empty directory, a reset store and player loop and a fixed seed give each iteration
        // the same start; all of it is done before the clock.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        Corvina::PinBallDataManager::Reset();
        engine::PlayerLoop::Get().ResetForTests();
        engine::Random::InitState(5);
        // The clock also covers building the RecordingRun from the board text, spread over the
        // runs.
        auto t0 = std::chrono::steady_clock::now();
        Corvina::RecordingRun run("sample/plinko/board.prefab", board);
        const auto s = run.Record(runs, 36000);
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        // Divided by the runs kept, so the cost of simulated runs that were dropped falls on the
        // kept ones.
        line.AddOurs(us / s.kept);
        // Simulated time in steps of 0.02 s: 600 s would be 30,000 steps, or 100 for each of the
        // 300 runs. Only the last iteration's value is reported.
        steps = s.simulatedSeconds / 0.02;
        std::filesystem::current_path(old);
    }
    // Microseconds per run turned round: 2,000 us per run is 500 runs per second.
    state.counters["runs_per_s"] = 1e6 / line.Ours();
    state.counters["steps_per_run"] = steps / runs;
    line.Report(state, "simulated runs kept, one core");
    Corvina::PinBallDataManager::Reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PinballRecording)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
