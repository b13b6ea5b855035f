#pragma once
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/math/Vector2.h"
#include "ui/mesh/ImageDice.h"
#include "ui/mesh/MovementPos.h"

namespace Corvina {

// The owner of a group of dice (its direct children with an ImageDice): plans a
// billiard throw across its own rectangle for every die, re-planning the dice that
// would stop on each other or too near their rest spot, and rolls them all to random
// faces along the paths planned last. Random draws come from engine::Random. Main
// thread only.
class DicesCtrller : public engine::Behaviour {
public:
    using MovementPos = Corvina::MovementPos;

    engine::Vector2 m_LaunchAngleRange;  // radians from +x
    engine::Vector2 m_LaunchPathRange;   // path length of a first try
    bool m_AllowIntersect = false;
    float m_AdditionalDist = 0.0f;
    int32_t m_MaxTryCount = 5;
    float m_InitPosDist = -1.0f;  // > 0: re-plan dice stopping this close to their back position
    float m_MarchDistPer = 50.0f;
    std::vector<engine::Handle<ImageDice>> m_DiceList;  // collected at start

    // Most key frames one try appends to a path (a throw in a degenerate box stops there).
    static constexpr int kMaxBounces = 4096;

    // Collects the dice of the direct children, in child order.
    void Start() override;
    // Every die RollTo(random face 1..6, 4, 1, 1), in list order.
    void Roll();
    // Plans every die's path; nothing (logged once) without a rect transform, or with
    // a rectangle or scale of zero or not finite. A die whose stop length is not
    // positive keeps no path and stays in place.
    void ComputeMovementPath();

private:
    void ReportOnce(const std::string& message);
    std::vector<std::string> reported_;
};

}  // namespace Corvina
