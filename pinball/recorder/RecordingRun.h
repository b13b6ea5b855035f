#pragma once
#include <functional>
#include <string>

namespace Corvina {

// What a headless recording did.
struct RecordingSummary {
    int finished = 0;        // balls that reached the bottom
    int discarded = 0;       // of those, dropped by the bucket or bounce filters
    int kept = 0;            // runs the move store took
    int overflow = 0;        // runs passed to the store for keys already holding three
    int keysFilled = 0;      // keys holding three runs, of PinBallDataManager::totalEntry
    int spawned = 0;         // balls dropped
    double simulatedSeconds = 0;
};

// Records plinko runs without a screen: instantiates a board prefab, steps the
// player loop on virtual time one fixed step per frame, and lets the balls hand
// their runs to the move store in recorder mode (PinBallDataManager::FakeMe over
// the move file in the current working folder). The caller owns the engine: the
// Lua classes of the engine, the 2D contacts and the recorder must be registered,
// the 2D contacts attached to the player loop, and a virtual clock current.
class RecordingRun {
public:
    using Progress = std::function<void(const RecordingSummary&)>;

    // Sets up that engine for a process that only records: registers the Lua classes
    // of the engine, the assets, the 2D contacts, the move store and the recorder,
    // makes a virtual clock current and attaches the 2D contacts. Once per process.
    static void PrepareHeadlessEngine();

    // Throws when the board does not load or the move file cannot be read.
    RecordingRun(const std::string& boardPath, const std::string& boardJson);

    // Runs until `runs` more runs were kept, or maxSeconds of simulated time passed;
    // progress is called about once per simulated second. The move file is written
    // at the end with every run taken. Write failures of the move file throw.
    RecordingSummary Record(int runs, double maxSeconds, const Progress& progress = {});

private:
    std::string boardPath_;
    std::string boardJson_;
};

}  // namespace Corvina
