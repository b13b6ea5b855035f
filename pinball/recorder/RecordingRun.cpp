/*
 * Records ball runs by stepping the engine in a loop instead of waiting for real time.
 * PrepareHeadlessEngine registers the Lua bindings, installs a virtual clock and attaches physics;
 * Record does none of this itself, so that setup has to be in place first. Record takes its totals
 * from the store and from the spawners and balls under the board, then destroys the board and
 * saves the store.
 */
#include "pinball/recorder/RecordingRun.h"

#include <vector>

#include <memory>

#include "pinball/recorder/Bounce.h"
#include "pinball/recorder/RegisterLua.h"
#include "pinball/recorder/SpawnBalls.h"
#include "pinball/store/PinBallDataManager.h"
#include "pinball/store/RegisterLua.h"
#include "platform/assets/RegisterLua.h"
#include "platform/assets/PrefabAsset.h"
#include "platform/core/Clock.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Time.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Registry.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/RegisterLua.h"

namespace Corvina {

void RecordingRun::PrepareHeadlessEngine() {
    auto& r = lua::Registry::Get();
    lua::RegisterEngineLua(r);
    engine::RegisterAssetsLua(r);
    engine::RegisterPhysics2DLua(r);
    RegisterPinballLua(r);
    RegisterPinballRecorderLua(r);
    engine::Clock::SetCurrent(std::make_shared<engine::VirtualClock>());
    engine::Physics2D::AttachToPlayerLoop();
}

RecordingRun::RecordingRun(const std::string& boardPath, const std::string& boardJson)
    : boardPath_(boardPath), boardJson_(boardJson) {}

RecordingSummary RecordingRun::Record(int runs, double maxSeconds, const Progress& progress) {
    PinBallDataManager& store = PinBallDataManager::FakeMe();
    // Totals are taken as differences from these two, so runs already in the store are not
    // counted.
    const int keptBefore = store.moveIndex();
    const int offeredBefore = store.runsOffered();
    auto prefab = engine::PrefabAsset::Load(boardPath_, boardJson_, {});
    engine::GameObject* board = prefab->Instantiate(nullptr);

    RecordingSummary s;
    const double step = engine::Time::fixedDeltaTime();
    double nextReport = 1.0;
    std::vector<Bounce*> balls;
    std::vector<SpawnBalls*> spawners;
    // With runs at or below 0 the loop is skipped, and the store is still saved.
    while (s.kept < runs && s.simulatedSeconds < maxSeconds) {
        engine::PlayerLoop::Get().StepFrame(step);
        s.simulatedSeconds += step;
        s.kept = store.moveIndex() - keptBefore;
        // The figures are refreshed about once per simulated second and in the step that reaches
        // the goal, so a completed recording returns current numbers.
        if (s.simulatedSeconds >= nextReport || s.kept >= runs) {
            nextReport += 1.0;
            spawners.clear();
            board->GetComponentsInChildren(spawners);
            balls.clear();
            board->GetComponentsInChildren(balls);
            s.spawned = 0;
            for (auto* sp : spawners) s.spawned += sp->spawned();
            // A ball destroys itself when its run ends, so spawned balls no longer under the board
            // have finished. With 50 spawned, 8 present, 40 offered and 35 kept, finished is 42,
            // discarded 2 and overflow 5.
            s.finished = s.spawned - static_cast<int>(balls.size());
            const int offered = store.runsOffered() - offeredBefore;
            s.discarded = s.finished - offered;
            s.overflow = offered - s.kept;
            s.keysFilled = store.fullEntry();
            if (progress) progress(s);
        }
    }
    engine::Object::Destroy(board);
    // A frame of zero length lets the destruction take effect without adding simulated time.
    engine::PlayerLoop::Get().StepFrame(0);
    // Keys that did not fill were never written by the store.
    store.Save();
    return s;
}

}  // namespace Corvina
