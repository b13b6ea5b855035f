#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/lua/Stack.h"
#include "platform/sdk/ads/AdsSdk.h"

namespace Corvina {

// Connects the game to the ad mediation SDK with one interstitial and one rewarded
// unit: keeps both loaded (reload after close, display failure, and with an endless
// real-time back-off after a failed load), shows them for a moment named by Lua and
// tells the bound Lua ads table when one closes. Ad revenue goes to the attribution
// SDK. The adapter grants nothing; Lua gives the reward. Main thread.
class AdsAdapter {
public:
    // The attribution SDK's source name for revenue from this mediation SDK.
    static inline const std::string AdRevenueSource = "ad_mediation_sdk";

    // The instance, created on first use and never destroyed.
    static AdsAdapter& Me();
    AdsAdapter(const AdsAdapter&) = delete;
    AdsAdapter& operator=(const AdsAdapter&) = delete;

    // Once per process: verbose logging off, SDK-ready handler, SDK key. Later calls do nothing.
    void Init();
    // Always true: Lua starts the SDK through InitSDK.
    bool UseDelayInit() const { return true; }
    // Once per process: starts the SDK.
    void InitSDK();
    // Binds the Lua ads table (nil unbinds).
    void BindLua(lua::Table table) { _adsShowMgr = std::move(table); }
    // Forgets the Lua ads table.
    void ResetLua() { _adsShowMgr.reset(); }
    // An ad was asked to show and has not been closed yet.
    bool IsPlaying() const { return _isPlaying; }
    bool IsRewardReady() const;
    // The moment is not used.
    bool IsInterstitialReady(const std::optional<std::string>& moment) const;
    // Ignores an empty or absent moment; readiness is left to Lua to check first.
    void ShowRewardAd(const std::optional<std::string>& moment);
    void ShowInterstitialAd(const std::optional<std::string>& moment);
    // Registers the unit's handlers (again on every call) and loads it.
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void ForceShowDebug() {}

    bool Inited() const { return _inited; }
    bool SDKInited() const { return _sdkInited; }
    int32_t RetryAttempt() const { return retryAttempt; }
    int32_t RewardRetryAttempt() const { return rewardRetryAttempt; }
    // Seconds waited before the reload after the attempt-th consecutive failure.
    static double BackOffSeconds(int32_t attempt);

    // Back to a fresh process state (tests).
    void ResetForTests();

    std::string interstitialAdUnitId;  // account setting CORVINA_ADS_INTERSTITIAL_ID
    std::string rewardAdUnitId;        // account setting CORVINA_ADS_REWARDED_ID

private:
    AdsAdapter();
    void OnSdkInitialized(const sdk::ads::SdkConfiguration& config);
    void OnInterstitialHidden();
    void OnRewardHidden();
    static void TrackRevenue(const sdk::ads::AdInfo& info);
    void ReloadAfterBackOff(sdk::ads::AdFormat format, int32_t& counter);
    engine::Routine WaitAndLoad(double seconds, sdk::ads::AdFormat format);
    engine::Behaviour* RoutineHost();

    bool _inited = false;                // Init has run
    bool _sdkInited = false;             // InitSDK has run
    lua::Table _adsShowMgr;              // the Lua ads table
    std::string _currentInstitialMoment; // moment of the last interstitial shown
    std::string _currentMoment;          // moment of the last rewarded ad shown
    bool _currentRewardStatus = false;   // the running rewarded ad earned its reward
    bool _isPlaying = false;             // shown and not yet closed
    int32_t retryAttempt = 0;            // consecutive failed interstitial loads
    int32_t rewardRetryAttempt = 0;      // consecutive failed rewarded loads
    // Runs the reload waits; kept across scene loads so a soft restart keeps them.
    engine::Handle<engine::Behaviour> host_;
};

}  // namespace Corvina
