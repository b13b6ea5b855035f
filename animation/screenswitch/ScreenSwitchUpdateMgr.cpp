/*
 * Keeps two kinds of scroll followers and passes calls on to them: configurations, stored by group
 * number and index, and strips, stored per layer. Nothing here runs by itself; UpdateVisibility
 * and UpdateSpeedLayer work only when called. Both go through handles and skip entries whose
 * object is gone.
 */
#include "animation/screenswitch/ScreenSwitchUpdateMgr.h"

#include <algorithm>

#include "animation/screenswitch/ScreenSwitchUpdateConfig.h"
#include "animation/screenswitch/ScreenSwitchUpdateRepeat.h"
#include "platform/render/Camera.h"

namespace Corvina {

using CameraEx::LayerInfo;
using CameraEx::ScreenSwitchUpdateConfig;
using CameraEx::ScreenSwitchUpdateRepeat;

void ScreenSwitchUpdateMgr::Awake() {
    // The test goes through the handle, so after the first manager is destroyed the next one to
    // wake can take its place.
    if (!s_Instance) s_Instance = this;
}

void ScreenSwitchUpdateMgr::RegisterWorldCamera(engine::Camera* worldCamera) { DefaultWorldCamera = worldCamera; }

int ScreenSwitchUpdateMgr::Register(ScreenSwitchUpdateConfig* config, int intType) {
    // The subscript creates the group on first use, so no group has to be set up beforehand.
    return ScreenSwitchUpdateConfigs[intType].AddOne(config);
}

void ScreenSwitchUpdateMgr::UnregisterScreenSwitchUpdateConfig(int intType, int index) {
    auto it = ScreenSwitchUpdateConfigs.find(intType);
    if (it == ScreenSwitchUpdateConfigs.end() || index < 0 || index >= it->second.MaxValidIndex()) return;
    it->second.RemoveAtIndex(index);
}

void ScreenSwitchUpdateMgr::UpdateVisibility(int intType) {
    auto it = ScreenSwitchUpdateConfigs.find(intType);
    if (it == ScreenSwitchUpdateConfigs.end()) return;
    ConfigList& list = it->second;  // map nodes stay put while configurations register
    // Read once: configurations appended past this bound while the loop runs wait for the next
    // call.
    const int n = list.MaxValidIndex();
    for (int i = 0; i < n; ++i)
        if (ScreenSwitchUpdateConfig* config = list[i].get()) config->UpdatePosition();
}

LayerInfo* ScreenSwitchUpdateMgr::LayerOf(const ScreenSwitchUpdateRepeat& strip) {
    for (LayerInfo& layer : layerInfos)
        if (layer.speedLayer == strip.speedLayer) return &layer;
    return nullptr;
}

void ScreenSwitchUpdateMgr::Register(ScreenSwitchUpdateRepeat* strip) {
    if (!strip) return;
    LayerInfo* layer = LayerOf(*strip);
    if (!layer) return;
    auto& strips = layer->ScreenSwitchUpdateRepeats;
    // Keeps a strip that registers twice from being updated twice per pass.
    if (std::none_of(strips.begin(), strips.end(), [&](const auto& h) { return h.get() == strip; }))
        strips.emplace_back(strip);
}

void ScreenSwitchUpdateMgr::UnRegister(ScreenSwitchUpdateRepeat* strip) {
    if (!strip) return;
    // Dead entries go too: a strip destroyed unseen is never moved again.
    if (LayerInfo* layer = LayerOf(*strip))
        std::erase_if(layer->ScreenSwitchUpdateRepeats, [&](const auto& h) { return !h || h.get() == strip; });
}

void ScreenSwitchUpdateMgr::UpdateSpeedLayer(float offset) {
    for (size_t l = 0; l < layerInfos.size(); ++l) {
        // Offset 300, initOffset 100 and Scale 0.5 give -100; at offset 100 the result is zero
        // whatever the Scale.
        const float position = -(offset - initOffset) * layerInfos[l].Scale;
        // By index: a strip's update may register others and grow the list.
        for (size_t i = 0; i < layerInfos[l].ScreenSwitchUpdateRepeats.size(); ++i)
            if (ScreenSwitchUpdateRepeat* strip = layerInfos[l].ScreenSwitchUpdateRepeats[i].get()) strip->update(position);
    }
}

}  // namespace Corvina
