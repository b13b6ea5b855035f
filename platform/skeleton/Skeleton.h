#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/skeleton/SkeletonData.h"

namespace engine::skeleton {

// A posed bone: local values, and the 2D affine world transform
// [a b worldX; c d worldY] computed by Skeleton::UpdateWorldTransform.
struct Bone {
    const BoneData* data = nullptr;
    int parent = -1;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
    void SetToSetupPose();
};

struct Slot {
    const SlotData* data = nullptr;
    int bone = 0;
    Color color{1, 1, 1, 1};
    Attachment* attachment = nullptr;
};

// One posed instance of a SkeletonData: Skeleton s(data); s.Update(dt); state.Apply(s);
// s.UpdateWorldTransform(). Main thread only.
class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const std::shared_ptr<const SkeletonData>& data() const { return data_; }
    std::vector<Bone>& bones() { return bones_; }
    const std::vector<Bone>& bones() const { return bones_; }
    std::vector<Slot>& slots() { return slots_; }
    const std::vector<Slot>& slots() const { return slots_; }
    // Slot indices in drawing order (the slot order).
    const std::vector<int>& drawOrder() const { return drawOrder_; }

    Color color{1, 1, 1, 1};
    float x = 0, y = 0;
    float scaleX = 1, scaleY = 1;  // -1 flips
    float time = 0;                // seconds advanced by Update

    void Update(float delta) { time += delta; }
    void UpdateWorldTransform();
    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();

    const Skin* skin() const { return skin_; }
    // Switches skin (null: the default skin only); false when no skin has that name.
    bool SetSkin(const std::string& name);
    // The attachment under name for the slot, from the skin, then the default skin.
    Attachment* GetAttachment(int slot, const std::string& name) const;
    // Shows name on the slot (empty: nothing); false when no skin has it.
    bool SetAttachment(int slot, const std::string& name);

    Bone* FindBone(const std::string& name);
    Slot* FindSlot(const std::string& name);

private:
    std::shared_ptr<const SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::vector<int> drawOrder_;
    const Skin* skin_ = nullptr;
};

}  // namespace engine::skeleton
