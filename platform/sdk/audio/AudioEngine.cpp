/*
 * Tracks whether the sound engine is up, how many loads each bank holds and which playing id comes
 * next, journaling the calls that use them. RegisterAudioRig supplies a prefab whose
 * AudioInitializer brings the engine up on waking. Banks can be loaded and counted before that,
 * but events posted earlier get id 0.
 */
#include "platform/sdk/audio/AudioEngine.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"

namespace sdk::audio {

namespace {
struct EngineState {
    CallJournal journal{"audio"};
    bool initialized = false;
    std::map<std::string, int> banks;
    uint32_t nextPlayingId = 1;
};
EngineState& S() {
    static EngineState s;
    return s;
}
}  // namespace

bool AudioEngine::IsInitialized() { return S().initialized; }

void AudioEngine::Initialize() {
    S().journal.Record("initialize", {});
    S().initialized = true;
}

void AudioEngine::ResetSoundEngine(bool isPlaying) {
    S().journal.Record("reset_sound_engine", {{"is_playing", isPlaying}});
    S().banks.clear();  // a terminated engine holds no banks
    // Leaves the engine up even if it was never initialised before.
    S().initialized = true;
}

void AudioEngine::LoadBank(const std::string& bankName, bool decodeBank, bool saveDecodedBank) {
    S().journal.Record("load_bank", {{"bank", bankName}, {"decode", decodeBank}, {"save_decoded", saveDecodedBank}});
    // A name not seen before starts at 0 and becomes 1. Two loads need two unloads before the bank
    // leaves the map.
    ++S().banks[bankName];
}

void AudioEngine::UnloadBank(const std::string& bankName) {
    S().journal.Record("unload_bank", {{"bank", bankName}});
    auto it = S().banks.find(bankName);
    if (it == S().banks.end()) {
        engine::Debug::LogWarning("audio: bank " + bankName + " is not loaded");
        return;
    }
    // The entry is erased at zero, so a name in the map always has at least one load.
    if (--it->second == 0) S().banks.erase(it);
}

const std::map<std::string, int>& AudioEngine::LoadedBanks() { return S().banks; }

uint32_t AudioEngine::PostEvent(const std::string& eventName, const engine::GameObject* target) {
    // Ids start at 1, and 0 means the engine was down; such a post does not use up an id.
    const uint32_t id = S().initialized ? S().nextPlayingId++ : 0;
    S().journal.Record("post_event", {{"event", eventName}, {"object", target ? target->name : ""}, {"playing_id", id}});
    return id;
}

void AudioEngine::RegisterAudioRig() {
    engine::Resources::Register("Prefabs/AudioRig", std::make_shared<engine::Prefab>("AudioRig", [](engine::GameObject* parent) {
        auto* go = engine::GameObject::Create("AudioRig", parent);
        go->AddComponent<AudioInitializer>();
        return go;
    }));
}

CallJournal& AudioEngine::Journal() { return S().journal; }

void AudioEngine::ResetForTests() {
    S().journal.Clear();
    S().initialized = false;
    S().banks.clear();
    S().nextPlayingId = 1;
}

void AudioInitializer::Awake() {
    engine::SceneManager::DontDestroyOnLoad(gameObject());
    // The check keeps a second rig from initialising an engine that is already running.
    if (!AudioEngine::IsInitialized()) AudioEngine::Initialize();
}

}  // namespace sdk::audio
