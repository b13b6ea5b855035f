/*
 * Connects a skeleton graphic to the callback base class. Start subscribes to the graphic's
 * animation state and indexes its events, animations, slots and atlas regions by name; the
 * lookups, checks and region changes then work from those tables. Track callbacks come in through
 * the listener and go out through InvokeAnimationCallback. Before Start the tables are empty, so
 * names are unknown and lookups find nothing.
 */
#include "animation/skeleton/SkeletonBehaviour.h"

#include <cctype>

#include "host/util/LogUtil.h"

namespace Corvina {

using namespace engine::skeleton;

// Initializes the graphic if that has not happened yet, because the state and data are needed
// here. InitComplete is called even when there is no usable graphic.
void SkeletonBehaviour::Start() {
    SkeletonGraphic* g = Skeleton.get();
    if (g && !g->IsValid()) g->Initialize(false);
    if (g && g->IsValid()) {
        subscribedGraphic_ = g;
        subscribedState_ = g->animationState();
        // The listener captures this, so it must be removed before the object dies; OnDestroy sees
        // to that. An interruption is not reported: Leave is sent only at End, once the old track
        // has mixed out.
        listenerToken_ = subscribedState_->AddListener([this](TrackEventKind kind, TrackEntry& e, const Event* ev) {
            switch (kind) {
            case TrackEventKind::Start: InvokeAnimationCallback(AnimationEventType::Start, e.name()); break;
            case TrackEventKind::Complete: InvokeAnimationCallback(AnimationEventType::Complete, e.name()); break;
            case TrackEventKind::End: InvokeAnimationCallback(AnimationEventType::Leave, e.name()); break;
            case TrackEventKind::Event:
                if (ev && ev->data) InvokeAnimationCallback(AnimationEventType::Event, ev->data->name);
                break;
            case TrackEventKind::Interrupt: break;
            }
        });
        const SkeletonData& data = *g->skeleton()->data();
        // The tables point into the skeleton data and are filled only here, so they hold good only
        // as long as that data lives. Of two equal names the later one wins.
        for (auto& e : data.events) _eventsDataDic[e->name] = e.get();
        for (auto& a : data.animations) _animationDataDic[a->name] = a.get();
        const auto& slots = g->skeleton()->slots();
        // Slots are kept by index, because the live slots are read through the graphic at each
        // lookup. Here the first of two equal names wins.
        for (size_t i = 0; i < slots.size(); ++i) _slotsDic.emplace_back(slots[i].data->name, static_cast<int>(i));
        for (auto& atlas : data.atlases)
            for (auto& r : atlas.regions) _atlasRegionDic[r.name] = &r;
    }
    InitComplete();
}

void SkeletonBehaviour::Unsubscribe() {
    // The state belongs to the graphic: only touch it while that graphic still holds it.
    if (SkeletonGraphic* g = subscribedGraphic_.get(); g && g->animationState() == subscribedState_ && subscribedState_)
        subscribedState_->RemoveListener(listenerToken_);
    // Cleared so that a second call does nothing.
    subscribedState_ = nullptr;
    subscribedGraphic_ = nullptr;
}

void SkeletonBehaviour::OnDestroy() {
    Unsubscribe();
    AnimationBehaviourBase::OnDestroy();
}

void SkeletonBehaviour::PlayAnimation(const std::string& name, bool loop) {
    if (SkeletonGraphic* g = Skeleton.get(); g && g->animationState()) g->animationState()->SetAnimation(0, name, loop);
}

void SkeletonBehaviour::RegisterCallBack(AnimationEventType type, const std::string& name,
                                         std::shared_ptr<engine::ListenerCallback> cb) {
    // A failed check is only reported; when Assert returns, the callback is registered all the
    // same.
    if (type == AnimationEventType::Event) {
        if (!_eventsDataDic.count(name)) LogUtil::Assert(false, "Skeleton dose not contain event key : " + name);
    } else if (!_animationDataDic.count(name)) {
        LogUtil::Assert(false, "Skeleton dose not contain animation : " + name);
    }
    AnimationBehaviourBase::RegisterCallBack(type, name, std::move(cb));
}

void SkeletonBehaviour::UpdateSkeleton(float d) {
    if (SkeletonGraphic* g = Skeleton.get()) g->Update(d);
}

Slot* SkeletonBehaviour::GetSlotByName(const std::string& name) const {
    SkeletonGraphic* g = Skeleton.get();
    if (!g || !g->skeleton()) return nullptr;
    // The index is checked against the live skeleton, which may have fewer slots than the one
    // indexed in Start.
    for (auto& [n, i] : _slotsDic)
        if (n == name && i < static_cast<int>(g->skeleton()->slots().size())) return &g->skeleton()->slots()[static_cast<size_t>(i)];
    return nullptr;
}

const AtlasRegion* SkeletonBehaviour::GetAtlasRegionByName(const std::string& name) const {
    auto it = _atlasRegionDic.find(name);
    return it == _atlasRegionDic.end() ? nullptr : it->second;
}

float SkeletonBehaviour::GetSlotPositionXByName(const std::string& name) const {
    Slot* s = GetSlotByName(name);
    // The position is the x of the slot's bone. Skeleton can be dereferenced because a slot was
    // found through it. A missing slot gives 0, the same as a bone at 0.
    return s ? Skeleton->skeleton()->bones()[static_cast<size_t>(s->bone)].x : 0.0f;
}

float SkeletonBehaviour::GetSlotPositionYByName(const std::string& name) const {
    Slot* s = GetSlotByName(name);
    return s ? Skeleton->skeleton()->bones()[static_cast<size_t>(s->bone)].y : 0.0f;
}

// Keeps the number of the highest slot seen so far. The comparison is strict, so with heights 10,
// 40, 40 the first 40 wins, and a slot at -1000 or below is never chosen.
int SkeletonBehaviour::GetTopSymbolViewIndex() const {
    float best = -1000.0f;
    int result = -1;
    for (auto& [name, i] : _slotsDic) {
        if (name.size() <= _symbolNamePrefix.size() || name.compare(0, _symbolNamePrefix.size(), _symbolNamePrefix) != 0)
            continue;
        const std::string digits = name.substr(_symbolNamePrefix.size());
        // Nine digits at most reach 999999999, which fits an int, so stoi cannot overflow. A name
        // such as "symbolX" is passed over here.
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const float y = GetSlotPositionYByName(name);
        if (y > best) {
            best = y;
            result = std::stoi(digits);
        }
    }
    return result;
}

float SkeletonBehaviour::GetTopSymbolY() const {
    // With no top symbol this looks up "symbol-1", which gives 0 unless a slot has that name.
    return GetSlotPositionYByName(_symbolNamePrefix + std::to_string(GetTopSymbolViewIndex()));
}

void SkeletonBehaviour::ChangeSlotRegion(const std::string& slotName, const std::string& regionName) {
    Slot* slot = GetSlotByName(slotName);
    const AtlasRegion* region = GetAtlasRegionByName(regionName);
    if (!slot || !region || !slot->attachment) return;
    if (slot->attachment->type == AttachmentType::Region) {
        // This changes the attachment itself, not the slot, so the new region shows wherever that
        // attachment is used.
        static_cast<RegionAttachment*>(slot->attachment)->SetUVs(region->u, region->v, region->u2, region->v2, region->rotate);
    } else if (slot->attachment->type == AttachmentType::Mesh) {
        auto* m = static_cast<MeshAttachment*>(slot->attachment);
        m->regionU = region->u, m->regionV = region->v, m->regionU2 = region->u2, m->regionV2 = region->v2;
        m->regionRotate = region->rotate;
        // The mesh computes its texture coordinates from the region fields, so this has to follow
        // the assignments.
        m->UpdateUVs();
    }
}

}  // namespace Corvina
