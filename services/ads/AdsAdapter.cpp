/*
 * Runs the ad units as a loop driven by SDK events. Init installs the ready handler and the key
 * and has to come before InitSDK, because a successful start is what registers the unit handlers
 * and requests the first loads. From then on a closed ad or a display failure loads again at once,
 * while a failed load waits in a coroutine first. A show call records the moment and sets
 * _isPlaying; the Hidden event clears it and reports that moment to the Lua table.
 */
#include "services/ads/AdsAdapter.h"

#include <algorithm>

#include "host/util/LogUtil.h"
#include "platform/core/Scene.h"
#include "platform/sdk/attribution/AttributionSdk.h"
#include "platform/sdk/common/AccountSettings.h"

namespace Corvina {

using sdk::ads::AdEvent;
using sdk::ads::AdEventArgs;
using sdk::ads::AdFormat;
using sdk::ads::AdsSdk;

namespace {
class AdsRoutineHost : public engine::Behaviour {};
}  // namespace

AdsAdapter& AdsAdapter::Me() {
    // SDK handlers and waiting coroutines keep this pointer, which stays valid because the
    // instance is not deleted at exit.
    static AdsAdapter* me = new AdsAdapter();
    return *me;
}

AdsAdapter::AdsAdapter()
    : interstitialAdUnitId(sdk::AccountSettings::Get("CORVINA_ADS_INTERSTITIAL_ID")),
      rewardAdUnitId(sdk::AccountSettings::Get("CORVINA_ADS_REWARDED_ID")) {}

void AdsAdapter::ResetForTests() {
    _inited = _sdkInited = false;
    _adsShowMgr.reset();
    _currentInstitialMoment.clear();
    _currentMoment.clear();
    _currentRewardStatus = _isPlaying = false;
    retryAttempt = rewardRetryAttempt = 0;
    host_.reset();
    // Read again because the constructor runs once per process and would keep the first test's
    // ids.
    interstitialAdUnitId = sdk::AccountSettings::Get("CORVINA_ADS_INTERSTITIAL_ID");
    rewardAdUnitId = sdk::AccountSettings::Get("CORVINA_ADS_REWARDED_ID");
}

void AdsAdapter::Init() {
    if (_inited) return;
    // Set before the SDK calls, so a repeated boot neither replaces the handler nor sends the key
    // again.
    _inited = true;
    LogUtil::Log("[AdsAdapter] init ad SDK");
    AdsSdk::SetVerboseLogging(false);
    // Must be in place before InitSDK starts the SDK, or the ready event would find no handler and
    // the units would not be set up.
    AdsSdk::SetSdkInitializedHandler([this](const sdk::ads::SdkConfiguration& c) { OnSdkInitialized(c); });
    AdsSdk::SetSdkKey(sdk::AccountSettings::Get("CORVINA_ADS_SDK_KEY"));
    _isPlaying = false;
}

void AdsAdapter::InitSDK() {
    if (_sdkInited) return;
    _sdkInited = true;
    AdsSdk::InitializeSdk();
}

void AdsAdapter::OnSdkInitialized(const sdk::ads::SdkConfiguration& config) {
    // A failed start registers no handlers and loads nothing, so both ready checks stay false.
    if (!config.isSuccessfullyInitialized) {
        LogUtil::Log("===> InitSDKFailed Callback at countrycode: " + config.countryCode);
        return;
    }
    LogUtil::Log("===> InitSDKCompleted Callback at countrycode: " + config.countryCode);
    InitializeInterstitialAds();
    InitializeRewardedAds();
}

bool AdsAdapter::IsRewardReady() const { return AdsSdk::IsReady(AdFormat::Rewarded, rewardAdUnitId); }

bool AdsAdapter::IsInterstitialReady(const std::optional<std::string>&) const {
    return AdsSdk::IsReady(AdFormat::Interstitial, interstitialAdUnitId);
}

void AdsAdapter::ShowRewardAd(const std::optional<std::string>& moment) {
    if (!moment || moment->empty()) return;
    // Stored before Show, because the Hidden handler takes the moment from here. Clearing the
    // reward flag keeps a reward from the previous ad out of this one's close report.
    _currentMoment = *moment;
    _currentRewardStatus = false;
    _isPlaying = true;
    AdsSdk::Show(AdFormat::Rewarded, rewardAdUnitId);
}

void AdsAdapter::ShowInterstitialAd(const std::optional<std::string>& moment) {
    if (!moment || moment->empty()) return;
    LogUtil::Log("将要播放插屏广告 " + *moment);
    _currentInstitialMoment = *moment;
    _isPlaying = true;
    AdsSdk::Show(AdFormat::Interstitial, interstitialAdUnitId);
}

void AdsAdapter::InitializeInterstitialAds() {
    const auto F = AdFormat::Interstitial;
    // Binds the format once. The handlers it adds outlive this call, so they capture this and no
    // locals.
    auto on = [F](AdEvent e, std::function<void(const AdEventArgs&)> f) { AdsSdk::AddHandler(F, e, std::move(f)); };
    on(AdEvent::Loaded, [this](const AdEventArgs&) {
        LogUtil::LogFormat("[AdsAdapter] OnInterstitialLoadedEvent");
        retryAttempt = 0;
    });
    on(AdEvent::LoadFailed, [this](const AdEventArgs&) {
        LogUtil::LogFormat("[AdsAdapter] OnInterstitialLoadFailedEvent");
        ReloadAfterBackOff(AdFormat::Interstitial, retryAttempt);
    });
    on(AdEvent::Displayed, [](const AdEventArgs&) { LogUtil::LogFormat("[AdsAdapter] OnInterstitialDisplayedEvent"); });
    on(AdEvent::Clicked, [](const AdEventArgs&) { LogUtil::LogFormat("[AdsAdapter] OnInterstitialClickedEvent"); });
    on(AdEvent::Hidden, [this](const AdEventArgs&) {
        LogUtil::LogFormat("[AdsAdapter] OnInterstitialHiddenEvent");
        OnInterstitialHidden();
    });
    on(AdEvent::DisplayFailed, [this](const AdEventArgs&) {
        LogUtil::LogFormat("[AdsAdapter] OnInterstitialAdFailedToDisplayEvent");
        // The ad was not shown, so a fresh one is requested at once, without touching the failure
        // count.
        AdsSdk::Load(AdFormat::Interstitial, interstitialAdUnitId);
    });
    on(AdEvent::RevenuePaid, [](const AdEventArgs& a) {
        LogUtil::LogFormat("[AdsAdapter] OnInterstitialRevenuePaidEvent");
        TrackRevenue(a.adInfo);
    });
    AdsSdk::Load(F, interstitialAdUnitId);
}

void AdsAdapter::InitializeRewardedAds() {
    const auto F = AdFormat::Rewarded;
    auto on = [F](AdEvent e, std::function<void(const AdEventArgs&)> f) { AdsSdk::AddHandler(F, e, std::move(f)); };
    on(AdEvent::Loaded, [this](const AdEventArgs&) {
        LogUtil::LogFormat("[AdsAdapter] OnRewardedAdLoadedEvent");
        rewardRetryAttempt = 0;
    });
    on(AdEvent::LoadFailed, [this](const AdEventArgs&) {
        LogUtil::LogFormat("[AdsAdapter] OnRewardedAdLoadFailedEvent");
        ReloadAfterBackOff(AdFormat::Rewarded, rewardRetryAttempt);
    });
    on(AdEvent::Displayed, [](const AdEventArgs&) { LogUtil::LogFormat("[AdsAdapter] OnRewardedAdDisplayedEvent"); });
    on(AdEvent::Clicked, [](const AdEventArgs&) { LogUtil::LogFormat("[AdsAdapter] OnRewardedAdClickedEvent"); });
    on(AdEvent::RevenuePaid, [](const AdEventArgs& a) {
        LogUtil::LogFormat("[AdsAdapter] OnRewardedAdRevenuePaidEvent");
        TrackRevenue(a.adInfo);
    });
    on(AdEvent::Hidden, [this](const AdEventArgs&) {
        LogUtil::LogFormat("[AdsAdapter] OnRewardedAdHiddenEvent");
        OnRewardHidden();
    });
    on(AdEvent::DisplayFailed, [this](const AdEventArgs&) {
        LogUtil::LogFormat("[AdsAdapter] OnRewardedAdFailedToDisplayEvent");
        AdsSdk::Load(AdFormat::Rewarded, rewardAdUnitId);
    });
    on(AdEvent::RewardReceived, [this](const AdEventArgs&) {
        LogUtil::LogFormat("[AdsAdapter] OnRewardedAdReceivedRewardEvent");
        // Only noted here; Lua hears of it when the ad is hidden, so the reward has to arrive
        // before Hidden to be reported as true.
        _currentRewardStatus = true;
    });
    AdsSdk::Load(F, rewardAdUnitId);
}

void AdsAdapter::OnInterstitialHidden() {
    // The reload is requested and _isPlaying cleared before Lua is called, so a close callback
    // that asks IsPlaying gets false. Without a bound table, or without the function in it, the
    // call does nothing.
    AdsSdk::Load(AdFormat::Interstitial, interstitialAdUnitId);
    _isPlaying = false;
    _adsShowMgr.CallMethodIfExists("OnInterstitialDidClose", _currentInstitialMoment);
}

void AdsAdapter::OnRewardHidden() {
    AdsSdk::Load(AdFormat::Rewarded, rewardAdUnitId);
    _isPlaying = false;
    _adsShowMgr.CallMethodIfExists("OnRewardDidClose", _currentMoment, _currentRewardStatus);
}

void AdsAdapter::TrackRevenue(const sdk::ads::AdInfo& info) {
    sdk::attribution::AdRevenue r;
    r.source = AdRevenueSource;
    r.revenue = info.revenue;
    r.currency = "USD";
    r.network = info.networkName;
    r.adUnit = info.adUnitIdentifier;
    r.placement = info.placement;
    sdk::attribution::AttributionSdk::TrackAdRevenue(r);
}

double AdsAdapter::BackOffSeconds(int32_t attempt) {
    // Attempt 1 gives 2, attempt 3 gives 8, and attempt 6 and beyond give 64. The clamp also keeps
    // the shift inside the range of int.
    return static_cast<double>(1 << std::clamp(attempt, 0, 6));
}

void AdsAdapter::ReloadAfterBackOff(AdFormat format, int32_t& counter) {
    // counter is the caller's own failure count, taken by reference. It is raised before the delay
    // is computed, so the first failure waits 2 seconds, and it stops at INT32_MAX instead of
    // overflowing.
    if (counter < INT32_MAX) ++counter;
    if (auto* host = RoutineHost()) host->StartCoroutine(WaitAndLoad(BackOffSeconds(counter), format));
}

engine::Routine AdsAdapter::WaitAndLoad(double seconds, AdFormat format) {
    // Real time keeps the wait independent of the game's time scale. The unit id is read after the
    // wait, so the load uses the id current by then.
    co_await engine::WaitForSecondsRealtime(seconds);
    AdsSdk::Load(format, format == AdFormat::Interstitial ? interstitialAdUnitId : rewardAdUnitId);
}

engine::Behaviour* AdsAdapter::RoutineHost() {
    // Not the boot's routine host: that one dies with the root on a soft restart, and
    // a lost reload would leave the unit unloaded for the rest of the process.
    if (!host_.get()) {
        // Built on first need, and again if the handle no longer finds its object.
        auto* go = engine::GameObject::Create("AdsAdapterRoutines");
        engine::SceneManager::DontDestroyOnLoad(go);
        host_ = engine::Handle<engine::Behaviour>(go->AddComponent<AdsRoutineHost>());
    }
    return host_.get();
}

}  // namespace Corvina
