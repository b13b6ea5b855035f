/*
 * Forwards quit requests to the player loop and stores the folders and platform name, replacing
 * all four values in one call.
 */
#include "platform/core/Application.h"

#include "platform/core/PlayerLoop.h"

namespace engine {

void Application::Quit() { PlayerLoop::Get().RequestQuit(); }

void Application::Configure(std::string persistent, std::string streaming, std::string data, std::string platform) {
    persistentDataPath_ = std::move(persistent);
    streamingAssetsPath_ = std::move(streaming);
    dataPath_ = std::move(data);
    platform_ = std::move(platform);
}

}  // namespace engine
