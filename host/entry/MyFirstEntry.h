#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

// The entry component of the launch scene: installs the log hook once per process,
// keeps its object across scene loads in place of an earlier boot's, and forwards the
// engine's callbacks to the game manager.
class MyFirstEntry : public engine::Behaviour {
public:
    static inline engine::Handle<engine::GameObject> root;  // the entry that owns the process now

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Id of the engine log hook, 0 until the first entry installs it.
    static int LogHookId() { return s_logHook; }

private:
    bool Owns() const;
    static inline int s_logHook = 0;
};
