#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A set of root objects. Built by a registered builder function when loaded.
class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }

    void AddRoot(std::shared_ptr<GameObject> go);
    std::shared_ptr<GameObject> RemoveRoot(GameObject* go);

private:
    std::string name_;
    std::vector<std::shared_ptr<GameObject>> roots_;
};

// Scenes by name; single-mode loads happen at the end of the frame.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    // Registers how to build the scene of this name.
    static void Register(const std::string& name, Builder builder);
    // Replaces the loaded scene at the end of this frame (objects kept across loads stay).
    static void LoadScene(const std::string& name);
    // Replaces the loaded scene now (start-up and tests).
    static void LoadSceneNow(const std::string& name);
    // Runs a pending LoadScene; called by the player loop after the destroy pass.
    static void ProcessPendingLoad();
    static bool HasPendingLoad();

    // The loaded scene (new objects go here), never null.
    static Scene& ActiveScene();
    // The scene of objects kept across loads.
    static Scene& DontDestroyScene();
    // Moves a root object to the kept scene.
    static void DontDestroyOnLoad(GameObject* go);
    // Calls fn for every root of the loaded and kept scenes.
    static void ForEachRoot(const std::function<void(GameObject*)>& fn);
    // Drops every scene and object (process shutdown and tests).
    static void UnloadAll();
};

}  // namespace engine
