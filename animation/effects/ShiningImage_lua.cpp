/*
 * Exposes both shining images and the camera image to Lua. The two pulse images share one helper
 * that registers their common fields, after which each adds the method names its own scripts use.
 * Both are registered directly under the engine's image class, so the shared pulse base does not
 * appear in Lua.
 */
#include "animation/effects/RawImageWithCamera.h"
#include "animation/effects/RegisterLua.h"
#include "animation/effects/ShiningImage.h"
#include "animation/effects/ShiningImageLobby.h"
#include "platform/lua/EngineTypes.h"
#include "platform/lua/Registry.h"

namespace Corvina {

namespace {
// The pulse's fields live in the shared base; each image exposes them as its own.
template <class C, class V>
void Own(lua::ClassBuilder<C>& c, const char* name, V ShiningPulseImage::*member) {
    // A pointer to a base member converts to one of the derived class, so the builder sees the
    // field as belonging to C, the class being registered.
    c.Field(name, static_cast<V C::*>(member));
}

// C must derive from ShiningPulseImage and have its own Play, since the base has none. Returning
// the builder lets the caller go on chaining.
template <class C>
lua::ClassBuilder<C>& PulseFields(lua::ClassBuilder<C>& c) {
    Own(c, "Duration", &ShiningPulseImage::Duration);
    Own(c, "Loop", &ShiningPulseImage::Loop);
    Own(c, "Delay", &ShiningPulseImage::Delay);
    Own(c, "LoopDelay", &ShiningPulseImage::LoopDelay);
    Own(c, "FixedTime", &ShiningPulseImage::FixedTime);
    Own(c, "ScaledTime", &ShiningPulseImage::ScaledTime);
    Own(c, "Curve", &ShiningPulseImage::Curve);
    Own(c, "ColorGradient", &ShiningPulseImage::ColorGradient);
    Own(c, "ScaleCurve", &ShiningPulseImage::ScaleCurve);
    Own(c, "StartScale", &ShiningPulseImage::StartScale);
    Own(c, "EndScale", &ShiningPulseImage::EndScale);
    Own(c, "PassTimes", &ShiningPulseImage::PassTimes);
    Own(c, "Percent", &ShiningPulseImage::Percent);
    return c.Method("Play", &C::Play);
}
}  // namespace

void ExposeShiningImages(lua::Registry& r) {
    // The builder needs a name because PulseFields takes it by non-const reference, which a
    // temporary cannot bind to.
    auto shining = r.Class<ShiningImage, engine::ui::Image>("ShiningImage");
    PulseFields(shining)
        .Property("playing", &ShiningImage::playing)
        .Method("StartPlay", &ShiningImage::StartPlay)
        .Method("StopPlay", &ShiningImage::StopPlay)
        .Method("ResetPlayParam", &ShiningImage::ResetPlayParam)
        .Method("AddPassTimes", &ShiningImage::AddPassTimes);
    auto lobby = r.Class<ShiningImageLobby, engine::ui::Image>("ShiningImageLobby");
    PulseFields(lobby)
        .Property("_isPlaying", &ShiningImageLobby::_isPlaying)
        .Method("Setup", &ShiningImageLobby::Setup)
        .Method("Stop", &ShiningImageLobby::Stop)
        .Method("ResetParam", &ShiningImageLobby::ResetParam)
        .Method("AddTimes", &ShiningImageLobby::AddTimes)
        .Method("update", &ShiningImageLobby::update)
        .Method("lateUpdate", &ShiningImageLobby::lateUpdate);
    // The camera is held in a handle, so the property converts both ways: Lua reads a plain
    // pointer and an assigned pointer is stored as a handle.
    r.Class<RawImageWithCamera, engine::ui::RawImage>("RawImageWithCamera")
        .Property("TextureCamera", [](RawImageWithCamera& i) { return i.TextureCamera.get(); },
                  [](RawImageWithCamera& i, engine::Camera* c) { i.TextureCamera = c; });
}

}  // namespace Corvina
