// corvina-plinko-record: drops balls on a plinko board without a screen and keeps
// their runs in the move file "PllinkoData_test1.dat" of the output folder,
// continuing a file that is already there.
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "pinball/recorder/RecordingRun.h"
#include "pinball/store/PinBallDataManager.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Debug.h"
#include "platform/core/Random.h"

namespace {

void DrawProgress(const Corvina::RecordingSummary& s, int target) {
    const int width = 30;
    // Caps at a full bar: 250 of 500 runs give 15 marks, and more kept than asked for still gives
    // 30.
    const int done = target > 0 ? std::min(width, s.kept * width / target) : width;
    // The carriage return redraws the same terminal line; done marks and width - done blanks add
    // up to 30 columns.
    std::fprintf(stderr, "\r[%.*s%*s] %d/%d runs kept, %d discarded, %d/%d keys full, %.0f s simulated ", done,
                 "##############################", width - done, "", s.kept, target, s.discarded, s.keysFilled,
                 Corvina::PinBallDataManager::totalEntry, s.simulatedSeconds);
    std::fflush(stderr);
}

}  // namespace

// Returns 0 when the wanted runs were kept, 1 when recording ended with fewer, and 2 when the
// board, the folder or the run fails. CLI11 supplies the code for bad options.
int main(int argc, char** argv) {
    std::string board = CORVINA_SAMPLE_BOARD;
    std::string out = ".";
    int runs = 500;
    double maxSeconds = 36000;
    unsigned seed = 1;
    CLI::App app{"Records plinko ball runs into the move file PllinkoData_test1.dat"};
    app.add_option("--board", board, "Board prefab description (default: the sample board)");
    app.add_option("--out", out, "Folder of the move file; an existing file is continued")->default_val(".");
    app.add_option("--runs", runs, "Runs to keep")->default_val(500)->check(CLI::PositiveNumber);
    app.add_option("--max-seconds", maxSeconds, "Stop after this much simulated time")->default_val(36000);
    app.add_option("--seed", seed, "Seed of the engine's random numbers")->default_val(1);
    CLI11_PARSE(app, argc, argv);

    std::string json;
    // Read before the change of folder below, since a relative --board counts from where the
    // program was started.
    if (!engine::ReadWholeFile(board, json)) {
        std::fprintf(stderr, "corvina-plinko-record: can't read %s\n", board.c_str());
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    // Overwrites the ec of create_directories, so entering the folder is the one test that counts.
    // The summary at the end names the move file relative to this folder.
    std::filesystem::current_path(out, ec);
    if (ec) {
        std::fprintf(stderr, "corvina-plinko-record: can't use %s: %s\n", out.c_str(), ec.message().c_str());
        return 2;
    }

    Corvina::RecordingRun::PrepareHeadlessEngine();
    // Seeded before the run is built, so whatever it draws from the engine's generator starts from
    // --seed.
    engine::Random::InitState(seed);
    engine::Debug::SetConsoleLevel(1);

    // Progress is drawn only when stderr is a terminal, so a redirected stderr gets no redrawn
    // lines.
    const bool terminal = ::isatty(2);
    try {
        Corvina::RecordingRun run(board, json);
        const auto s = run.Record(runs, maxSeconds, [&](const Corvina::RecordingSummary& p) {
            if (terminal) DrawProgress(p, runs);
        });
        // A last draw shows the final counts, and the newline frees the line for the summary.
        if (terminal) DrawProgress(s, runs), std::fputc('\n', stderr);
        std::printf("%d balls, %d runs kept, %d discarded by the filters, %d for keys already full, %d/%d keys full, "
                    "%.0f s simulated -> %s\n",
                    s.finished, s.kept, s.discarded, s.overflow, s.keysFilled, Corvina::PinBallDataManager::totalEntry,
                    s.simulatedSeconds, (std::filesystem::current_path() / Corvina::PinBallDataManager::TargetPath).c_str());
        return s.kept >= runs ? 0 : 1;
    } catch (const std::exception& e) {
        // Leaves the progress line before the message is printed.
        if (terminal) std::fputc('\n', stderr);
        std::fprintf(stderr, "corvina-plinko-record: %s\n", e.what());
        return 2;
    }
}
