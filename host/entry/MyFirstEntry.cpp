#include "host/entry/MyFirstEntry.h"

#include "host/entry/SlotsGameManager.h"
#include "platform/core/Debug.h"
#include "platform/core/Scene.h"
#include "services/crash/BackCrashAdapter.h"

void MyFirstEntry::Awake() {
    if (s_logHook) return;  // an entry after a soft restart finds the hook installed
    s_logHook = engine::Debug::AddHook([](const std::string& condition, const std::string& stackTrace, engine::LogType type) {
        Corvina::BackCrashAdapter::Me().OnLogReceive(condition, stackTrace, type);
    });
}

void MyFirstEntry::Start() {
    if (root) {
        engine::Object::Destroy(root.get());
        root.reset();
    }
    engine::SceneManager::DontDestroyOnLoad(gameObject());
    Corvina::SlotsGameManager::Me().Init(gameObject());
    root = engine::Handle<engine::GameObject>(gameObject());
}

// Until the end of the frame the replaced entry still lives; only the owner forwards,
// so the game manager steps once per frame.
bool MyFirstEntry::Owns() const { return root.get() == gameObject(); }
void MyFirstEntry::Update() { if (Owns()) Corvina::SlotsGameManager::Me().Update(); }
void MyFirstEntry::LateUpdate() { if (Owns()) Corvina::SlotsGameManager::Me().LateUpdate(); }
void MyFirstEntry::OnApplicationPause(bool paused) { if (Owns()) Corvina::SlotsGameManager::Me().OnGamePause(paused); }
void MyFirstEntry::OnApplicationQuit() { if (Owns()) Corvina::SlotsGameManager::Me().OnGameQuit(); }
