#pragma once
#include "pinball/recorder/TemplateCloner.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace engine { class GameObject; }

namespace Corvina {

// Drops a copy of `pinball` at its local origin one second after it starts, then
// every spawnTime seconds of game time, for as long as it is enabled.
class SpawnBalls : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> pinball;  // the ball template
    float spawnTime = 1.0f;                      // seconds between balls

    void Start() override;
    // Balls dropped since the start.
    int spawned() const { return spawned_; }

private:
    TemplateCloner cloner_;
    engine::Routine Run();
    int spawned_ = 0;
};

}  // namespace Corvina
