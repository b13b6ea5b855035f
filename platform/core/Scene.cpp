/*
 * Keeps two scenes, the active one and the one that survives loads, along with the builder
 * functions by name. LoadScene just records a request; ProcessPendingLoad later hands it to
 * LoadSceneNow, which swaps the active scene, destroys the old roots and runs the builder. Scenes
 * own their roots through shared pointers, and loops that may change a root list work on a copy of
 * it.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <map>

#include "platform/core/Debug.h"
#include "platform/core/DestroyQueue.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace engine {

void Scene::AddRoot(std::shared_ptr<GameObject> go) {
    go->SetSceneInternal(this);
    roots_.push_back(std::move(go));
}

std::shared_ptr<GameObject> Scene::RemoveRoot(GameObject* go) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == go; });
    if (it == roots_.end()) return nullptr;
    // Holds a reference across the erase, so the object survives and passes to the caller. Its
    // scene pointer still names this scene until AddRoot sets a new one.
    auto keep = *it;
    roots_.erase(it);
    return keep;
}

namespace {
struct Scenes {
    std::map<std::string, SceneManager::Builder> builders;
    std::unique_ptr<Scene> active = std::make_unique<Scene>("Untitled");
    std::unique_ptr<Scene> kept = std::make_unique<Scene>("DontDestroyOnLoad");
    std::string pending;
    bool hasPending = false;
};
Scenes& S() {
    static Scenes s;
    return s;
}
}  // namespace

void SceneManager::Register(const std::string& name, Builder builder) { S().builders[name] = std::move(builder); }

// One request is remembered: loading "A" and then "B" before the pending load is processed loads
// just "B".
void SceneManager::LoadScene(const std::string& name) {
    S().pending = name;
    S().hasPending = true;
}

bool SceneManager::HasPendingLoad() { return S().hasPending; }

void SceneManager::LoadSceneNow(const std::string& name) {
    auto& s = S();
    auto it = s.builders.find(name);
    if (it == s.builders.end()) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return;
    }
    // The old scene's objects go first (their OnDestroy runs before the new Awake).
    auto old = std::move(s.active);
    // Installed before the old objects are destroyed, so ActiveScene is valid if their callbacks
    // ask for it. The old scene itself lives until this function returns.
    s.active = std::make_unique<Scene>(name);
    auto roots = old->roots();
    for (auto& r : roots) DestroyQueue::DestroyNow(r.get());
    it->second(*s.active);
    Time::MarkLevelLoaded();
}

void SceneManager::ProcessPendingLoad() {
    auto& s = S();
    if (!s.hasPending) return;
    // Cleared before the load, so a LoadScene call made by the builder stays pending for the next
    // time.
    s.hasPending = false;
    LoadSceneNow(s.pending);
}

Scene& SceneManager::ActiveScene() { return *S().active; }
Scene& SceneManager::DontDestroyScene() { return *S().kept; }

void SceneManager::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    while (go->parent()) go = go->parent();
    Scene* from = go->scene();
    if (from == S().kept.get()) return;
    // Yields null if the object is not listed as a root there, and then nothing is moved.
    auto keep = from ? from->RemoveRoot(go) : nullptr;
    if (keep) S().kept->AddRoot(std::move(keep));
}

void SceneManager::ForEachRoot(const std::function<void(GameObject*)>& fn) {
    auto a = S().active->roots();
    for (auto& r : a) fn(r.get());
    auto k = S().kept->roots();
    for (auto& r : k) fn(r.get());
}

void SceneManager::UnloadAll() {
    auto& s = S();
    for (Scene* sc : {s.active.get(), s.kept.get()}) {
        auto roots = sc->roots();
        for (auto& r : roots) DestroyQueue::DestroyNow(r.get());
    }
    DestroyQueue::Get().Drain();
    // The scenes are replaced after the queue is drained, so objects destroyed there can still
    // reach their scene. Registered builders are kept.
    s.active = std::make_unique<Scene>("Untitled");
    s.kept = std::make_unique<Scene>("DontDestroyOnLoad");
    s.hasPending = false;
}

}  // namespace engine
