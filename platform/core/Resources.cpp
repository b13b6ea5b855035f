#include "platform/core/Resources.h"

#include <map>

#include "platform/core/GameObject.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Prefab.h"

namespace engine {

namespace {
std::map<std::string, std::shared_ptr<Object>>& Registry() {
    static std::map<std::string, std::shared_ptr<Object>> r;
    return r;
}

// Completes in the next frame's early update, as the engine's unload does.
class NextFrameOperation : public AsyncOperation {
public:
    static std::shared_ptr<NextFrameOperation> Start() {
        auto op = std::make_shared<NextFrameOperation>();
        std::weak_ptr<NextFrameOperation> weak = op;
        auto id = std::make_shared<int>(0);
        *id = PlayerLoop::Get().AddSystem(LoopPhase::EarlyUpdate, [weak, id] {
            PlayerLoop::Get().RemoveSystem(*id);
            if (auto o = weak.lock()) o->Finish();
        });
        return op;
    }
    void Finish() { Complete(); }
};
}  // namespace

GameObject* Prefab::Instantiate(GameObject* parent) const { return build_ ? build_(parent) : nullptr; }

void Resources::Register(const std::string& path, std::shared_ptr<Object> obj) { Registry()[path] = std::move(obj); }

std::shared_ptr<Object> Resources::Load(const std::string& path) {
    auto it = Registry().find(path);
    return it == Registry().end() ? nullptr : it->second;
}

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() { return NextFrameOperation::Start(); }

void Resources::Clear() { Registry().clear(); }

}  // namespace engine
