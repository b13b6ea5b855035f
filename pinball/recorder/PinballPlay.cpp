/*
 * Builds one fixed key, logs it, and on Start keeps the text that the store's GetPath returns for
 * it.
 */
#include "pinball/recorder/PinballPlay.h"

#include <exception>

#include "pinball/store/PinBallDataManager.h"
#include "platform/core/Debug.h"

namespace Corvina {

std::string PinballPlay::Key() {
    std::string key = "Port3";
    // The counts follow the layout of Bounce::MoveKey.
    for (int c : {2, 3, 0}) key += "%" + std::to_string(c);
    return key + "%reward5";
}

void PinballPlay::Start() {
    const std::string key = Key();
    engine::Debug::Log(key, this);
    json = PinBallDataManager::Me().GetPath(key);
}

}  // namespace Corvina
