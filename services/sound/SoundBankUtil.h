#pragma once
#include <string>

#include "platform/core/GameObject.h"

namespace Corvina {

// The audio middleware's sound banks for Lua: the audio host object, bank loads and
// unloads by name, sound events. Main thread.
class SoundBankUtil {
public:
    // The built-in resource of the audio host object.
    static inline const std::string AudioRigPath = "Prefabs/AudioRig";

    // Resets an initialised audio engine, then makes the audio host object once.
    static void Init();
    static bool IsInited();
    // Loads bankName + ".bnk".
    static void LoadBank(const std::string& bankName, bool decodeBank, bool saveDecodedBank);
    // Unloads the bank LoadBank loaded under that name.
    static void UnloadBank(const std::string& bankName);
    static void PostEvent(const std::string& eventKey, engine::GameObject* target);
    // On the audio host object.
    static void PostEvent(const std::string& eventKey);
    static engine::GameObject* helperRoot() { return helperRoot_.get(); }

private:
    static std::string BankFile(const std::string& bankName) { return bankName + ".bnk"; }
    static inline engine::Handle<engine::GameObject> helperRoot_;
};

}  // namespace Corvina
