/*
 * Checks the scene, clones a peg per position, then marks the walls, in that order, so that the
 * refusals in Start happen before anything is cloned. The final sweep looks for solid colliders
 * that lack an Obstacle, and its answer becomes built().
 */
#include "pinball/recorder/SpawnObstacles.h"

#include "pinball/recorder/Bounce.h"
#include "pinball/recorder/Obstacle.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics2d/Collider2D.h"

namespace Corvina {

namespace {

// Recurses through the children but stops at a ball together with everything below it. An object
// is reported once however many bare colliders it has, and the walk goes on, so one pass names all
// offenders.
void Walk(engine::GameObject* go, bool& ok) {
    if (go->GetComponent<Bounce>()) return;  // balls pass through each other
    for (auto* c : go->GetComponents<engine::Collider2D>()) {
        if (c->m_IsTrigger || go->name == "DeadPool" || go->GetComponent<Obstacle>()) continue;
        engine::Debug::LogError("plinko board: \"" + go->name + "\" has a collider but no Obstacle", go);
        ok = false;
        break;
    }
    for (auto& ch : go->children()) Walk(ch.get(), ok);
}

}  // namespace

bool CheckBoardObstacles(engine::GameObject* board) {
    bool ok = true;
    if (board) Walk(board, ok);
    return ok;
}

void SpawnObstacles::Start() {
    built_ = false;
    const std::string where = "SpawnObstacles on \"" + gameObject()->name + "\": ";
    engine::GameObject* tpl = obstacle.get();
    if (!tpl) return engine::Debug::LogError(where + "no obstacle template", this);
    // Surplus elasticities are accepted and ignored; too few would make the peg loop read past the
    // end.
    if (elasticity.size() < positions.size())
        return engine::Debug::LogError(where + std::to_string(positions.size()) + " positions but only " +
                                           std::to_string(elasticity.size()) + " elasticities", this);
    if (!tpl->GetComponent<Obstacle>())
        return engine::Debug::LogError(where + "the obstacle template \"" + tpl->name + "\" has no Obstacle", this);
    engine::GameObject* board = gameObject()->parent();
    engine::Transform* walls[2] = {nullptr, nullptr};
    for (int w = 0; w < 2; ++w) {
        const std::string name = "wall" + std::to_string(w + 1);
        walls[w] = board ? board->transform()->Find(name) : nullptr;
        if (!walls[w] || !walls[w]->GetComponent<Obstacle>())
            return engine::Debug::LogError(where + "no sibling \"" + name + "\" with an Obstacle", this);
    }

    for (size_t j = 0; j < positions.size(); ++j) {
        engine::GameObject* peg = cloner_.CloneUnder(tpl, gameObject());
        peg->transform()->localPosition = positions[j];
        peg->transform()->localScale = engine::Vector3(scale, scale, 0);
        auto* o = peg->GetComponent<Obstacle>();
        o->elastic = elasticity[j];
        o->index = static_cast<int>(j);
    }
    for (int w = 0; w < 2; ++w) {
        auto* o = walls[w]->GetComponent<Obstacle>();
        o->elastic = 1.0f;
        // Gives 1001 for wall1 and 1002 for wall2, outside the 1 to 99 that the move store counts
        // as pegs.
        o->index = 1001 + w;
    }
    // Runs last so that the cloned pegs are checked too; when it fails they stay in the scene and
    // built_ remains false.
    built_ = CheckBoardObstacles(board);
}

}  // namespace Corvina
