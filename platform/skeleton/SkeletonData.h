#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/Color.h"

namespace engine::skeleton {

// The setup pose and content of a skeleton, loaded once (SkeletonJson) and shared by
// every posed Skeleton made from it. Indices refer into the vectors of SkeletonData.
struct BoneData {
    std::string name;
    int index = 0;
    int parent = -1;  // index of the parent bone; -1 for a root
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, length = 0;
};

struct SlotData {
    std::string name;
    int index = 0;
    int bone = 0;
    Color color{1, 1, 1, 1};
    std::string attachmentName;  // shown in the setup pose; empty for none
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// A fired or keyed event: its definition and the values of this key.
struct Event {
    const EventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// A rectangle of an atlas page, in texture coordinates (u, v top-left to u2, v2).
struct AtlasRegion {
    std::string name;
    std::string page;
    float u = 0, v = 0, u2 = 1, v2 = 1;
    bool rotate = false;
    int width = 0, height = 0;
};

struct Atlas {
    std::string page;
    std::string texture;  // asset path of the page's texture; empty when it has none
    int width = 1, height = 1;
    std::vector<AtlasRegion> regions;
    const AtlasRegion* FindRegion(const std::string& name) const;
};

enum class AttachmentType { Region, Mesh };

struct Attachment {
    virtual ~Attachment() = default;
    explicit Attachment(AttachmentType t) : type(t) {}
    AttachmentType type;
    std::string name;
    std::string path;  // atlas region name
    Color color{1, 1, 1, 1};
};

// A textured quad placed relative to its slot's bone.
struct RegionAttachment : Attachment {
    RegionAttachment() : Attachment(AttachmentType::Region) {}
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    float uvs[8] = {};     // bottom-left, top-left, top-right, bottom-right
    float offset[8] = {};  // the corners in bone space, same order
    // Sets the corner texture coordinates from a region (rotated: turned a quarter).
    void SetUVs(float u, float v, float u2, float v2, bool rotate);
    // Recomputes the bone-space corners from x, y, rotation, scale and size.
    void UpdateOffset();
};

// A triangle mesh whose vertices lie in its slot's bone space.
struct MeshAttachment : Attachment {
    MeshAttachment() : Attachment(AttachmentType::Mesh) {}
    std::vector<float> vertices;   // x, y pairs
    std::vector<float> regionUVs;  // 0..1 within the region, x, y pairs
    std::vector<float> uvs;        // texture coordinates, filled by UpdateUVs
    std::vector<uint16_t> triangles;
    float regionU = 0, regionV = 0, regionU2 = 1, regionV2 = 1;
    bool regionRotate = false;
    // Maps regionUVs into the region's corners.
    void UpdateUVs();
};

struct Skin {
    std::string name;
    std::map<std::pair<int, std::string>, std::shared_ptr<Attachment>> attachments;  // (slot, name)
    Attachment* GetAttachment(int slot, const std::string& name) const;
};

struct BoneTimeline {
    enum class Kind { Rotate, Translate, Scale };
    Kind kind = Kind::Rotate;
    int bone = 0;
    std::vector<float> times;
    std::vector<float> a, b;  // angle (a only), or x and y
};

struct ColorTimeline {
    int slot = 0;
    std::vector<float> times;
    std::vector<Color> colors;
};

struct AttachmentTimeline {
    int slot = 0;
    std::vector<float> times;
    std::vector<std::string> names;  // empty: no attachment
};

class Skeleton;

struct Animation {
    std::string name;
    float duration = 0;
    std::vector<BoneTimeline> bones;
    std::vector<ColorTimeline> colors;
    std::vector<AttachmentTimeline> attachments;
    std::vector<Event> events;  // by time

    // Poses skeleton at time (wrapped into the duration when loop), blending bone
    // values and colours by alpha from what the skeleton holds (1: replace).
    void Apply(Skeleton& skeleton, float time, bool loop, float alpha) const;
    // Appends the events keyed in (from, to] of animation time (from < 0: from 0 inclusive).
    void CollectEvents(float from, float to, std::vector<Event>& out) const;
};

struct SkeletonData {
    std::string name;  // the asset's name
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    Skin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<EventData>> events;
    std::vector<std::unique_ptr<Animation>> animations;
    std::vector<Atlas> atlases;
    std::vector<int> updateOrder;  // bone indices, every parent before its children

    int FindBone(const std::string& name) const;
    int FindSlot(const std::string& name) const;
    const Skin* FindSkin(const std::string& name) const;
    const EventData* FindEvent(const std::string& name) const;
    const Animation* FindAnimation(const std::string& name) const;
};

}  // namespace engine::skeleton
