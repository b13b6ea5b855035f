#include "platform/core/Resources.h"

#include <map>

#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"

namespace engine {

namespace {
std::map<std::string, std::shared_ptr<Object>>& Registry() {
    static std::map<std::string, std::shared_ptr<Object>> r;
    return r;
}

class DoneOperation : public AsyncOperation {
public:
    DoneOperation() { Complete(); }
};
}  // namespace

GameObject* Prefab::Instantiate(GameObject* parent) const { return build_ ? build_(parent) : nullptr; }

void Resources::Register(const std::string& path, std::shared_ptr<Object> obj) { Registry()[path] = std::move(obj); }

std::shared_ptr<Object> Resources::Load(const std::string& path) {
    auto it = Registry().find(path);
    return it == Registry().end() ? nullptr : it->second;
}

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() {
    // Host assets are reference counted and freed as soon as nothing holds them, so
    // there is nothing left to sweep: the operation is complete when it is returned.
    return std::make_shared<DoneOperation>();
}

void Resources::Clear() { Registry().clear(); }

}  // namespace engine
