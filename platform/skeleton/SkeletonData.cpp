/*
 * Looks up skeleton content by name, works out attachment corners and texture coordinates, and
 * plays keyed timelines onto a Skeleton. Animation::Apply samples the channels at one time and
 * mixes them into the skeleton's current local values, so the order in which animations are
 * applied matters. It leaves world transforms alone, and the caller must refresh them afterwards.
 * Skin attachments sit in a map; the other lookups scan a vector and return the first match.
 */
#include "platform/skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>

#include "platform/skeleton/Skeleton.h"

namespace engine::skeleton {

namespace {
constexpr float kDegToRad = 0.017453292f;

// The key span holding time: index of the last key at or before it (0 before the first).
size_t KeyAt(const std::vector<float>& times, float time) {
    // upper_bound finds the first key after time, and the one before it is wanted: keys 0, 1, 2 at
    // time 1 give index 1. times must be sorted.
    auto it = std::upper_bound(times.begin(), times.end(), time);
    return it == times.begin() ? 0 : static_cast<size_t>(it - times.begin() - 1);
}

// Linear value of a keyed channel at time.
float Sample(const std::vector<float>& times, const std::vector<float>& values, float time) {
    size_t k = KeyAt(times, time);
    // Holds the first value before the first key and the last value after the last one. times must
    // not be empty, and values needs an entry for each key. Past this line time lies strictly
    // between two keys, so the divisor below is above zero.
    if (k + 1 >= times.size() || time <= times[k]) return values[k];
    // Keys at 1 and 3 with values 10 and 20 give t 0.5 and the value 15 at time 2.
    const float t = (time - times[k]) / (times[k + 1] - times[k]);
    return values[k] + (values[k + 1] - values[k]) * t;
}

float Mix(float from, float to, float alpha) { return from + (to - from) * alpha; }
}  // namespace

const AtlasRegion* Atlas::FindRegion(const std::string& name) const {
    for (auto& r : regions)
        if (r.name == name) return &r;
    return nullptr;
}

void RegionAttachment::SetUVs(float u, float v, float u2, float v2, bool rotate) {
    // Each corner of a rotated region takes the coordinates that the corner before it has in the
    // unrotated case, so bottom-left gets bottom-right's u2, v2.
    if (rotate) {
        const float r[8] = {u2, v2, u, v2, u, v, u2, v};
        std::copy(r, r + 8, uvs);
    } else {
        const float r[8] = {u, v2, u, v, u2, v, u2, v2};
        std::copy(r, r + 8, uvs);
    }
}

void RegionAttachment::UpdateOffset() {
    // Half extents put the centre at the origin, so the corners turn about the centre before x and
    // y move them. Width 4 and height 2 at x 10, unscaled and unrotated, put bottom-left at (8,
    // -1).
    const float w = width * scaleX / 2, h = height * scaleY / 2;
    const float r = rotation * kDegToRad, cs = std::cos(r), sn = std::sin(r);
    const float corners[8] = {-w, -h, -w, h, w, h, w, -h};
    for (int i = 0; i < 8; i += 2) {
        offset[i] = corners[i] * cs - corners[i + 1] * sn + x;
        offset[i + 1] = corners[i] * sn + corners[i + 1] * cs + y;
    }
}

void MeshAttachment::UpdateUVs() {
    uvs.resize(regionUVs.size());
    const float w = regionU2 - regionU, h = regionV2 - regionV;
    for (size_t i = 0; i + 1 < regionUVs.size(); i += 2) {
        // A rotated region swaps the axes: region y runs along u, and region x runs backwards
        // along v. The point (0, 0) maps to regionU, regionV2 and (1, 0) to regionU, regionV.
        if (regionRotate) {
            uvs[i] = regionU + regionUVs[i + 1] * w;
            uvs[i + 1] = regionV + h - regionUVs[i] * h;
        } else {
            uvs[i] = regionU + regionUVs[i] * w;
            uvs[i + 1] = regionV + regionUVs[i + 1] * h;
        }
    }
}

Attachment* Skin::GetAttachment(int slot, const std::string& name) const {
    auto it = attachments.find({slot, name});
    return it == attachments.end() ? nullptr : it->second.get();
}

void Animation::Apply(Skeleton& skeleton, float time, bool loop, float alpha) const {
    // A looping time equal to the duration wraps to 0, the start. The duration check avoids fmod
    // by zero, which gives NaN.
    if (loop && duration > 0) time = std::fmod(time, duration);
    for (const auto& tl : bones) {
        if (tl.times.empty()) continue;
        Bone& bone = skeleton.bones()[static_cast<size_t>(tl.bone)];
        // Rotation and translation keys are offsets from the setup pose, scale keys are factors of
        // it. With setup rotation 10, key 40 and a bone now at 30, alpha 0.5 gives 40, halfway to
        // 50.
        const BoneData& setup = *bone.data;
        switch (tl.kind) {
        case BoneTimeline::Kind::Rotate:
            bone.rotation = Mix(bone.rotation, setup.rotation + Sample(tl.times, tl.a, time), alpha);
            break;
        case BoneTimeline::Kind::Translate:
            bone.x = Mix(bone.x, setup.x + Sample(tl.times, tl.a, time), alpha);
            bone.y = Mix(bone.y, setup.y + Sample(tl.times, tl.b, time), alpha);
            break;
        case BoneTimeline::Kind::Scale:
            bone.scaleX = Mix(bone.scaleX, setup.scaleX * Sample(tl.times, tl.a, time), alpha);
            bone.scaleY = Mix(bone.scaleY, setup.scaleY * Sample(tl.times, tl.b, time), alpha);
            break;
        }
    }
    for (const auto& tl : colors) {
        if (tl.times.empty()) continue;
        size_t k = KeyAt(tl.times, time);
        // Colour keys hold the colour itself, not a change to the setup colour as bone keys do.
        Color c = tl.colors[k];
        if (k + 1 < tl.times.size() && time > tl.times[k]) {
            const float t = (time - tl.times[k]) / (tl.times[k + 1] - tl.times[k]);
            const Color& n = tl.colors[k + 1];
            c = Color(Mix(c.r, n.r, t), Mix(c.g, n.g, t), Mix(c.b, n.b, t), Mix(c.a, n.a, t));
        }
        Color& s = skeleton.slots()[static_cast<size_t>(tl.slot)].color;
        s = Color(Mix(s.r, c.r, alpha), Mix(s.g, c.g, alpha), Mix(s.b, c.b, alpha), Mix(s.a, c.a, alpha));
    }
    // Attachments switch, they do not blend: the entry mixed in more than half wins.
    if (alpha < 0.5f) return;
    for (const auto& tl : attachments) {
        // Before the first key the slot keeps what it shows, unlike bones and colours, which take
        // their first key.
        if (tl.times.empty() || time < tl.times[0]) continue;
        skeleton.SetAttachment(tl.slot, tl.names[KeyAt(tl.times, time)]);
    }
}

void Animation::CollectEvents(float from, float to, std::vector<Event>& out) const {
    for (const auto& e : events)
        if ((from < 0 ? e.time >= 0 : e.time > from) && e.time <= to) out.push_back(e);
}

int SkeletonData::FindBone(const std::string& n) const {
    // Returns the stored index, not the position of the match; Skeleton uses it to index its own
    // bones, so the two must agree.
    for (auto& b : bones)
        if (b.name == n) return b.index;
    return -1;
}

int SkeletonData::FindSlot(const std::string& n) const {
    for (auto& s : slots)
        if (s.name == n) return s.index;
    return -1;
}

const Skin* SkeletonData::FindSkin(const std::string& n) const {
    for (auto& s : skins)
        if (s->name == n) return s.get();
    return nullptr;
}

const EventData* SkeletonData::FindEvent(const std::string& n) const {
    for (auto& e : events)
        if (e->name == n) return e.get();
    return nullptr;
}

const Animation* SkeletonData::FindAnimation(const std::string& n) const {
    for (auto& a : animations)
        if (a->name == n) return a.get();
    return nullptr;
}

}  // namespace engine::skeleton
