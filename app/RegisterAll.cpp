/*
 * Gathers the modules' Lua exposures in one registry and puts in place the platform pieces that
 * content needs before it loads. HostRuntime::Start calls RegisterAllLua first and
 * InstallPlatformStandIns right after it, both ahead of LoadSceneNow, so the launch scene starts
 * with the exposures, the notification classes, the audio rig and the effect shaders present. The
 * two share no state here: the first fills lua::Registry, the second calls straight into the
 * notification, audio and effects code.
 */
#include "app/RegisterAll.h"

#include "animation/callbacks/RegisterLua.h"
#include "animation/controllers/RegisterLua.h"
#include "animation/skeleton/RegisterLua.h"
#include "animation/effects/RegisterLua.h"
#include "animation/flyer/RegisterLua.h"
#include "animation/screenswitch/RegisterLua.h"
#include "animation/wave/RegisterLua.h"
#include "host/content/RegisterLua.h"
#include "host/entry/RegisterLua.h"
#include "host/lua/RegisterLua.h"
#include "host/net/RegisterLua.h"
#include "host/util/RegisterLua.h"
#include "platform/assets/RegisterLua.h"
#include "platform/canvas/RegisterLua.h"
#include "platform/events/RegisterLua.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Registry.h"
#include "platform/motion/RegisterLua.h"
#include "platform/particles/RegisterLua.h"
#include "platform/physics2d/RegisterLua.h"
#include "pinball/recorder/RegisterLua.h"
#include "pinball/store/RegisterLua.h"
#include "platform/render/RegisterLua.h"
#include "platform/sdftext/RegisterLua.h"
#include "platform/skeleton/RegisterLua.h"
#include "platform/text/RegisterLua.h"
#include "services/ads/RegisterLua.h"
#include "services/analytics/RegisterLua.h"
#include "services/attribution/RegisterLua.h"
#include "services/crash/RegisterLua.h"
#include "services/notification/LocalNotification.h"
#include "services/notification/RegisterLua.h"
#include "services/purchase/RegisterLua.h"
#include "services/review/RegisterLua.h"
#include "services/social/RegisterLua.h"
#include "services/sound/RegisterLua.h"
#include "platform/sdk/audio/AudioEngine.h"
#include "platform/sdk/notifications/NotificationPlugin.h"
#include "platform/uiext/RegisterLua.h"
#include "ui/effects/EffectShaderPrograms.h"
#include "ui/effects/RegisterLua.h"
#include "ui/curved/RegisterLua.h"
#include "ui/graphics/RegisterLua.h"
#include "ui/layout/RegisterLua.h"
#include "ui/particles/RegisterLua.h"
#include "ui/mesh/RegisterLua.h"
#include "ui/reel/RegisterLua.h"
#include "ui/registrycheck/RegisterLua.h"
#include "ui/skeleton/RegisterLua.h"
#include "ui/text/RegisterLua.h"

void RegisterAllLua() {
    // Later calls return at once and leave the registry as the first one filled it. The flag is
    // set before the work, so a call made from inside a module's registration would return too
    // instead of starting over.
    static bool done = false;
    if (done) return;
    done = true;
    // The modules all get this same registry by reference. A new module needs its header above and
    // its call in this list: the include alone registers nothing from here.
    auto& r = lua::Registry::Get();
    lua::RegisterEngineLua(r);
    engine::RegisterAssetsLua(r);
    engine::tween::RegisterMotionLua(r);
    engine::RegisterRenderLua(r);
    engine::events::RegisterEventsLua(r);
    engine::RegisterTextLua(r);
    engine::RegisterCanvasLua(r);
    engine::sdftext::RegisterSdfTextLua(r);
    engine::ui::extensions::RegisterUiExtensionsLua(r);
    Corvina::RegisterUiGraphicsLua(r);
    Corvina::RegisterUiEffectsLua(r);
    Corvina::RegisterUiLayoutLua(r);
    Corvina::RegisterUiTextLua(r);
    Corvina::RegisterUiReelLua(r);
    Corvina::RegisterUiMeshLua(r);
    // Engine modules resume here after the host's UI ones: the list is not sorted engine first, so
    // keep the order when adding a call.
    engine::RegisterPhysics2DLua(r);
    engine::skeleton::RegisterSkeletonLua(r);
    engine::RegisterParticlesLua(r);
    Corvina::RegisterUiParticlesLua(r);
    Corvina::RegisterUiCurvedLua(r);
    Corvina::RegisterHostUtilLua(r);
    Corvina::RegisterHostLuaLua(r);
    Corvina::RegisterHostNetLua(r);
    Corvina::RegisterHostContentLua(r);
    Corvina::RegisterHostEntryLua(r);
    Corvina::RegisterAnalyticsLua(r);
    Corvina::RegisterAttributionLua(r);
    Corvina::RegisterAdsLua(r);
    Corvina::RegisterCrashLua(r);
    Corvina::RegisterPurchaseLua(r);
    Corvina::RegisterSocialLua(r);
    Corvina::RegisterReviewLua(r);
    Corvina::RegisterSoundLua(r);
    Corvina::RegisterNotificationLua(r);
    Corvina::RegisterPinballLua(r);
    Corvina::RegisterPinballRecorderLua(r);
    Corvina::RegisterAnimationCallbacksLua(r);
    Corvina::RegisterAnimationEffectsLua(r);
    Corvina::RegisterAnimationFlyerLua(r);
    Corvina::RegisterUiSkeletonLua(r);
    Corvina::RegisterAnimationControllersLua(r);
    Corvina::RegisterAnimationScreenSwitchLua(r);
    Corvina::RegisterAnimationWaveLua(r);
    Corvina::RegisterUiRegistryCheckLua(r);
    Corvina::RegisterAnimationSkeletonLua(r);
}

// Has no run-once flag, unlike RegisterAllLua: a repeated call would run all three installs again.
// The notification class names are asked of LocalNotification, not spelled here, so a change there
// carries over.
void InstallPlatformStandIns() {
    // What the application package would bring: the notification plug-in and the audio host object.
    sdk::notifications::NotificationPlugin::Install(Corvina::LocalNotification::fullClassName(),
                                                    Corvina::LocalNotification::actionClassName());
    sdk::audio::AudioEngine::RegisterAudioRig();
    // The art's shaders for the soft masks and effects, and the mask generator resource.
    Corvina::InstallEffectShaderPrograms();
}
