/*
 * Keeps one skeleton's changeable pose on top of shared, read-only data. Setup pose, animations or
 * callers set the local values, and UpdateWorldTransform then turns them into world matrices; a
 * change to a bone, or to the skeleton's position or scale, takes effect there only after that
 * call. Bones and slots point into the data, which data_ keeps alive.
 */
#include "platform/skeleton/Skeleton.h"

#include <cmath>

namespace engine::skeleton {

namespace {
constexpr float kDegToRad = 0.017453292f;
}

void Bone::SetToSetupPose() {
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
}

// data must not be null. Bones and slots take the same positions as in the data's vectors. Posing
// comes last because it reads the data pointers set by these loops.
Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    bones_.resize(data_->bones.size());
    for (size_t i = 0; i < bones_.size(); ++i) {
        bones_[i].data = &data_->bones[i];
        bones_[i].parent = data_->bones[i].parent;
    }
    slots_.resize(data_->slots.size());
    for (size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].data = &data_->slots[i];
        slots_[i].bone = data_->slots[i].bone;
        drawOrder_.push_back(static_cast<int>(i));
    }
    SetToSetupPose();
    UpdateWorldTransform();
}

void Skeleton::UpdateWorldTransform() {
    // updateOrder puts parents first, so the parent matrix read below already belongs to this
    // pass.
    for (int i : data_->updateOrder) {
        Bone& bone = bones_[static_cast<size_t>(i)];
        const float r = bone.rotation * kDegToRad;
        const float cs = std::cos(r), sn = std::sin(r);
        // Local matrix, scale first and then rotation: 90 degrees with scaleX 2 and scaleY 1 gives
        // about la 0, lb -1, lc 2, ld 0.
        const float la = cs * bone.scaleX, lb = -sn * bone.scaleY, lc = sn * bone.scaleX, ld = cs * bone.scaleY;
        // The skeleton's own scale and position enter at the roots and reach the children through
        // the parent matrix. scaleX multiplies the whole x row, so -1 mirrors the finished pose.
        if (bone.parent < 0) {
            bone.a = la * scaleX;
            bone.b = lb * scaleX;
            bone.c = lc * scaleY;
            bone.d = ld * scaleY;
            bone.worldX = bone.x * scaleX + x;
            bone.worldY = bone.y * scaleY + y;
            continue;
        }
        const Bone& p = bones_[static_cast<size_t>(bone.parent)];
        // A parent at (10, 0) with the matrix 0, -1, 2, 0 puts a child with local x 3, y 0 at (10,
        // 6).
        bone.worldX = p.a * bone.x + p.b * bone.y + p.worldX;
        bone.worldY = p.c * bone.x + p.d * bone.y + p.worldY;
        bone.a = p.a * la + p.b * lc;
        bone.b = p.a * lb + p.b * ld;
        bone.c = p.c * la + p.d * lc;
        bone.d = p.c * lb + p.d * ld;
    }
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (auto& b : bones_) b.SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
    for (size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].color = slots_[i].data->color;
        const auto& name = slots_[i].data->attachmentName;
        // The current skin decides what the name shows; a name found in neither skin leaves the
        // slot empty.
        slots_[i].attachment = name.empty() ? nullptr : GetAttachment(static_cast<int>(i), name);
    }
}

// An unknown name changes nothing. A successful switch puts the slots back to their setup colour
// and attachment, so earlier changes to them are lost, while bones keep their pose.
bool Skeleton::SetSkin(const std::string& name) {
    const Skin* s = data_->FindSkin(name);
    if (!s) return false;
    skin_ = s;
    SetSlotsToSetupPose();
    return true;
}

Attachment* Skeleton::GetAttachment(int slot, const std::string& name) const {
    if (skin_)
        if (auto* a = skin_->GetAttachment(slot, name)) return a;
    return data_->defaultSkin ? data_->defaultSkin->GetAttachment(slot, name) : nullptr;
}

bool Skeleton::SetAttachment(int slot, const std::string& name) {
    if (slot < 0 || slot >= static_cast<int>(slots_.size())) return false;
    if (name.empty()) {
        slots_[static_cast<size_t>(slot)].attachment = nullptr;
        return true;
    }
    Attachment* a = GetAttachment(slot, name);
    // A failed lookup leaves the slot showing what it had.
    if (!a) return false;
    slots_[static_cast<size_t>(slot)].attachment = a;
    return true;
}

Bone* Skeleton::FindBone(const std::string& name) {
    int i = data_->FindBone(name);
    return i < 0 ? nullptr : &bones_[static_cast<size_t>(i)];
}

Slot* Skeleton::FindSlot(const std::string& name) {
    int i = data_->FindSlot(name);
    return i < 0 ? nullptr : &slots_[static_cast<size_t>(i)];
}

}  // namespace engine::skeleton
