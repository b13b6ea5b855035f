#pragma once
#include <map>
#include <vector>

#include "animation/controllers/IndexList.h"
#include "animation/screenswitch/LayerInfo.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace engine {
class Camera;
}

namespace Corvina::CameraEx {
class ScreenSwitchUpdateConfig;
}

namespace Corvina {

// The scene's screen-switch manager, pumped by the Lua game while the lobby
// scrolls: it re-evaluates which entries of a group are on screen (each switches
// its animation controller accordingly) and moves the parallax strips of every
// layer for a scroll offset. The first manager to wake is the instance; a second
// live one does not replace it. Main thread only.
class ScreenSwitchUpdateMgr : public engine::Behaviour {
public:
    using ConfigList = IndexList<engine::Handle<CameraEx::ScreenSwitchUpdateConfig>>;

    // The live instance, or null.
    static ScreenSwitchUpdateMgr* Instance() { return s_Instance.get(); }

    std::map<int, ConfigList> ScreenSwitchUpdateConfigs;  // group type → its configurations
    std::vector<CameraEx::LayerInfo> layerInfos;           // set in the editor, in order
    float initOffset = 0.0f;                               // the scroll offset at which strips rest
    engine::Handle<engine::Camera> DefaultWorldCamera;     // kept for Lua; unused here

    void Awake() override;

    void InitOffset(float initialOffset) { initOffset = initialOffset; }
    void RegisterWorldCamera(engine::Camera* worldCamera);

    // Adds config to group intType; returns its index in the group.
    int Register(CameraEx::ScreenSwitchUpdateConfig* config, int intType);
    // Frees the index; nothing for a group or index that was never handed out.
    void UnregisterScreenSwitchUpdateConfig(int intType, int index);
    // Every configuration of the group checks whether it is on screen.
    void UpdateVisibility(int intType);

    // Adds strip to the first layer of its speed layer (once); no such layer, no registration.
    void Register(CameraEx::ScreenSwitchUpdateRepeat* strip);
    void UnRegister(CameraEx::ScreenSwitchUpdateRepeat* strip);
    // Moves every strip of every layer for scroll position offset.
    void UpdateSpeedLayer(float offset);

private:
    CameraEx::LayerInfo* LayerOf(const CameraEx::ScreenSwitchUpdateRepeat& strip);
    static inline engine::Handle<ScreenSwitchUpdateMgr> s_Instance;
};

}  // namespace Corvina
