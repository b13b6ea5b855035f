/*
 * Forwards bank loads and sound events to the audio engine and owns the one audio host object that
 * events without a target are posted on. Init has to run before such events, since it makes that
 * host. Bank names get the same suffix on load and unload.
 */
#include "services/sound/SoundBankUtil.h"

#include "host/util/LogUtil.h"
#include "platform/core/Prefab.h"
#include "platform/core/Resources.h"
#include "platform/sdk/audio/AudioEngine.h"

namespace Corvina {

using sdk::audio::AudioEngine;

void SoundBankUtil::Init() {
    // Skipped while no engine is running, as on the first call, where making the rig below starts
    // it.
    if (AudioEngine::IsInitialized()) AudioEngine::ResetSoundEngine(true);
    if (helperRoot_.get()) return;
    auto prefab = engine::Resources::Load<engine::Prefab>(AudioRigPath);
    if (!prefab) {
        LogUtil::Error("SoundBankUtil: no resource " + AudioRigPath);
        // helperRoot_ stays empty here, so the next Init tries the load again.
        return;
    }
    helperRoot_ = engine::Handle<engine::GameObject>(prefab->Instantiate());
}

bool SoundBankUtil::IsInited() { return AudioEngine::IsInitialized(); }

void SoundBankUtil::LoadBank(const std::string& bankName, bool decodeBank, bool saveDecodedBank) {
    AudioEngine::LoadBank(BankFile(bankName), decodeBank, saveDecodedBank);
}

// The same file name as the load, or the bank would stay loaded.
void SoundBankUtil::UnloadBank(const std::string& bankName) { AudioEngine::UnloadBank(BankFile(bankName)); }

void SoundBankUtil::PostEvent(const std::string& eventKey, engine::GameObject* target) {
    AudioEngine::PostEvent(eventKey, target);
}

void SoundBankUtil::PostEvent(const std::string& eventKey) { AudioEngine::PostEvent(eventKey, helperRoot_.get()); }

}  // namespace Corvina
