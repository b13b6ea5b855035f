#pragma once
#include <vector>

#include "pinball/recorder/TemplateCloner.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/math/Vector3.h"

namespace engine { class GameObject; }

namespace Corvina {

// Builds the peg board when it starts: one copy of `obstacle` per position with
// the matching elasticity and its position as index, then gives the sibling walls
// "wall1" and "wall2" elasticity 1 and indices 1001 and 1002. A board that cannot
// be built as described (too few elasticities, a missing wall, a collider without
// an Obstacle) is reported by name and not built.
class SpawnObstacles : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> obstacle;  // the peg template
    float scale = 1.0f;
    std::vector<engine::Vector3> positions;  // local, one per peg
    std::vector<float> elasticity;           // one per peg, same order

    void Start() override;

    // True when the last Start built the board.
    bool built() const { return built_; }

private:
    TemplateCloner cloner_;
    bool built_ = false;
};

// Every collider of the board that a ball can hit but "DeadPool" must carry an
// Obstacle; logs each one that does not. Returns whether all do.
bool CheckBoardObstacles(engine::GameObject* board);

}  // namespace Corvina
