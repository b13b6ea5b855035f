#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/sdk/common/CallJournal.h"

namespace engine { class GameObject; }

namespace sdk::audio {

// Stand-in for the audio middleware: the sound engine, its bank manager and events.
// The engine comes up when the audio host object's AudioInitializer wakes; banks are
// reference-counted by name. Calls are recorded in journal "audio". Main thread.
class AudioEngine {
public:
    static bool IsInitialized();
    // By AudioInitializer.
    static void Initialize();
    // Terminates and starts the engine again from its initialisation settings.
    static void ResetSoundEngine(bool isPlaying);
    // Loads bankName (a file name with its extension) once more.
    static void LoadBank(const std::string& bankName, bool decodeBank, bool saveDecodedBank);
    // Drops one load of bankName; a bank not loaded under that name is reported.
    static void UnloadBank(const std::string& bankName);
    // Bank name -> loads held.
    static const std::map<std::string, int>& LoadedBanks();
    // Posts the event on the object (null: no object); returns a playing id.
    static uint32_t PostEvent(const std::string& eventName, const engine::GameObject* target);

    // Registers the built-in resource "Prefabs/AudioRig": an "AudioRig" object with an
    // AudioInitializer (the game's art would bring its own).
    static void RegisterAudioRig();
    static CallJournal& Journal();
    static void ResetForTests();
};

// The middleware's initialiser component: starts the sound engine when it wakes and
// keeps its object across scene loads.
class AudioInitializer : public engine::Behaviour {
public:
    void Awake() override;
};

}  // namespace sdk::audio
