// Runs the download queue for one group in a process of its own, so a test can
// kill it mid-download or mid-recompression and start it again:
//   download_driver DATA_DIR CDN_URL NAME...
// Exits 0 once the group has completed, 1 on an error, 3 after 120 s.
#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

#include "host/content/DeviceAssetDownloadHelper.h"
#include "host/net/LinkManager.h"
#include "host/util/CoroutineUtil.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerLoop.h"
#include "platform/net/WebRequestSystem.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: download_driver DATA_DIR CDN_URL NAME...\n");
        return 2;
    }
    using namespace Corvina;
    engine::Application::Configure(argv[1], argv[1], argv[1], "editor");
    LinkManager::Me().RegisterLink(argv[2]);
    CoroutineUtil::Init(engine::GameObject::Create("root"));
    engine::PlayerLoop::Get().AddSystem(engine::LoopPhase::EarlyUpdate, [] { engine::WebRequestSystem::Get().Step(); });
    try {
        DeviceAssetDownloadHelper helper;
        std::vector<std::string> names(argv + 3, argv + argc);
        auto group = helper.DownloadFiles(names, nullptr, nullptr);
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!group->HasCompleted()) {
            if (std::chrono::steady_clock::now() > end) return 3;
            engine::PlayerLoop::Get().RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::printf("completed\n");
        std::fflush(stdout);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "download_driver: %s\n", e.what());
        return 1;
    }
}
