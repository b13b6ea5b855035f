/*
 * Runs an endless coroutine that clones the ball template under this object and counts the clones.
 */
#include "pinball/recorder/SpawnBalls.h"

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"

namespace Corvina {

void SpawnBalls::Start() { StartCoroutine(Run()); }

engine::Routine SpawnBalls::Run() {
    co_await engine::WaitForSeconds{1.0};
    for (;;) {
        if (engine::GameObject* tpl = pinball.get()) {
            engine::GameObject* ball = cloner_.CloneUnder(tpl, gameObject());
            ball->transform()->localPosition = engine::Vector3(0, 0, 0);
            ++spawned_;
        }
        // The wait stands outside the if, so a missing template costs one turn and is looked up
        // again at the next.
        co_await engine::WaitForSeconds{spawnTime > 0 ? spawnTime : 0.0};
    }
}

}  // namespace Corvina
