/*
 * Binds the ads adapter for Lua scripts, which reach the single instance through the static Me and
 * call the rest on it.
 */
#include "platform/lua/Registry.h"
#include "services/ads/AdsAdapter.h"
#include "services/ads/RegisterLua.h"

namespace Corvina {

void ExposeAdsAdapter(lua::Registry& r) {
    using A = AdsAdapter;
    // Me, Inited and SDKInited are read as values without a call, while IsPlaying and the ready
    // checks are called as methods. The retry counters, unit ids and test reset are left out of
    // the binding.
    r.Class<AdsAdapter>("Corvina.AdsAdapter")
        .Static("Me", &A::Me)
        .Method("Init", &A::Init)
        .Method("UseDelayInit", &A::UseDelayInit)
        .Method("InitSDK", &A::InitSDK)
        .Method("BindLua", &A::BindLua)
        .Method("ResetLua", &A::ResetLua)
        .Method("IsPlaying", &A::IsPlaying)
        .Method("IsRewardReady", &A::IsRewardReady)
        .Method("IsInterstitialReady", &A::IsInterstitialReady)
        .Method("ShowRewardAd", &A::ShowRewardAd)
        .Method("ShowInterstitialAd", &A::ShowInterstitialAd)
        .Method("InitializeInterstitialAds", &A::InitializeInterstitialAds)
        .Method("InitializeRewardedAds", &A::InitializeRewardedAds)
        .Method("ForceShowDebug", &A::ForceShowDebug)
        .Property("Inited", &A::Inited)
        .Property("SDKInited", &A::SDKInited);
}

}  // namespace Corvina
