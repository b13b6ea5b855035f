#pragma once
#include <map>
#include <memory>
#include <string>

#include "animation/callbacks/AnimationBehaviourBase.h"
#include "platform/core/Object.h"
#include "platform/skeleton/SkeletonGraphic.h"

namespace engine { class Shader; }

namespace Corvina {

// Reports a skeleton UI graphic's track callbacks to the Lua listeners (Start,
// Complete, Leave by animation name; Event by event name), plays animations on
// track 0 and looks up slots, bones and atlas regions by name. Subscribes when it
// starts and unsubscribes when destroyed. Main thread only.
class SkeletonBehaviour : public AnimationBehaviourBase {
public:
    engine::Handle<engine::skeleton::SkeletonGraphic> Skeleton;
    std::shared_ptr<engine::Shader> DefaultShader;

    void Start() override;
    void OnDestroy() override;

    void PlayAnimation(const std::string& name, bool loop) override;
    void RegisterCallBack(AnimationEventType type, const std::string& name,
                          std::shared_ptr<engine::ListenerCallback> cb) override;
    bool HasEvent(const std::string& eventName) override { return _eventsDataDic.count(eventName) > 0; }
    // Advances the graphic by d seconds at once.
    void UpdateSkeleton(float d);
    engine::skeleton::Slot* GetSlotByName(const std::string& name) const;
    const engine::skeleton::AtlasRegion* GetAtlasRegionByName(const std::string& name) const;
    float GetSlotPositionXByName(const std::string& name) const;
    float GetSlotPositionYByName(const std::string& name) const;
    // The number of the highest "symbol<N>" slot, or -1.
    int GetTopSymbolViewIndex() const;
    float GetTopSymbolY() const;
    // Makes the slot's current attachment show the region.
    void ChangeSlotRegion(const std::string& slotName, const std::string& regionName);

private:
    void Unsubscribe();

    std::map<std::string, const engine::skeleton::EventData*> _eventsDataDic;
    std::map<std::string, const engine::skeleton::Animation*> _animationDataDic;
    std::vector<std::pair<std::string, int>> _slotsDic;  // slot order; index into the live slots
    std::map<std::string, const engine::skeleton::AtlasRegion*> _atlasRegionDic;
    std::string _symbolNamePrefix = "symbol";
    engine::skeleton::AnimationState* subscribedState_ = nullptr;
    engine::Handle<engine::skeleton::SkeletonGraphic> subscribedGraphic_;
    int listenerToken_ = 0;
};

}  // namespace Corvina
