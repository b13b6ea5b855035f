/*
 * Turns a JSON skeleton description into SkeletonData, one section at a time. Names are resolved
 * to indices or pointers while reading, so the order of the sections matters: slots look up bones,
 * attachments look up slots and atlas regions, and animations look up bones, slots and events.
 * Faults are thrown as MotionJsonError from wherever they are found and caught in
 * ReadSkeletonJson, which then returns null with a message, so a half-filled SkeletonData does not
 * reach the caller.
 */
#include "platform/skeleton/SkeletonJson.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "platform/core/JsonParse.h"
#include "platform/motion/MotionJson.h"

namespace engine::skeleton {

namespace {
using motionjson::Array;
using motionjson::Bool;
using motionjson::Find;
using motionjson::MotionJsonError;
using motionjson::Number;
using motionjson::String;
using motionjson::Value;

// Triangle indices are stored as uint16_t, which ends at 65535; with this limit the highest index
// is 64999.
constexpr size_t kMaxMeshVertices = 65000;

// The check is made on the double, before narrowing. 1e30 lies well inside float's range of about
// 3.4e38, so the cast cannot turn a finite number into infinity.
float Float(const Value& o, const char* key, float fallback) {
    const double v = Number(o, key, fallback);
    if (!std::isfinite(v) || std::fabs(v) > 1e30) throw MotionJsonError(std::string("\"") + key + "\" is out of range");
    return static_cast<float>(v);
}

// "rrggbbaa" in hexadecimal.
Color HexColor(const Value& o, const char* key) {
    // Without the key the colour is opaque white, which the digit check then accepts like any
    // written value.
    const std::string s = String(o, key, "ffffffff");
    if (s.size() != 8 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw MotionJsonError(std::string("\"") + key + "\" must be 8 hexadecimal digits (rrggbbaa)");
    // Channel i reads the two digits from position 2i: in "ffffff80" channel 3 reads "80", which
    // is 128, and gives 128 / 255, about 0.502.
    auto channel = [&](int i) { return static_cast<float>(std::strtol(s.substr(i * 2, 2).c_str(), nullptr, 16)) / 255.0f; };
    return Color(channel(0), channel(1), channel(2), channel(3));
}

// Hands the value back so that a caller can check it and walk its members in one expression; the
// text in what becomes the start of the error message.
const Value& Object(const Value& v, const std::string& what) {
    if (!v.IsObject()) throw MotionJsonError(what + " must be an object");
    return v;
}

// The same range rule as Float, applied to list elements. When there is no list under the key the
// result is empty, which callers must accept or reject themselves.
std::vector<float> Floats(const Value& o, const char* key) {
    std::vector<float> out;
    if (const Value* a = Array(o, key))
        for (const auto& n : a->GetArray()) {
            if (!n.IsNumber()) throw MotionJsonError(std::string("\"") + key + "\" must hold numbers");
            const double v = n.GetDouble();
            if (!std::isfinite(v) || std::fabs(v) > 1e30) throw MotionJsonError(std::string("\"") + key + "\" is out of range");
            out.push_back(static_cast<float>(v));
        }
    return out;
}

// Works in three passes: store the bones, resolve parent names, then derive updateOrder. The bones
// keep their listed order, because their position is the index that slots and timelines refer to.
void ReadBones(const Value& d, SkeletonData& data) {
    const Value* list = Array(d, "bones");
    if (!list || list->Empty()) throw MotionJsonError("\"bones\" must list at least one bone");
    std::vector<std::string> parents;
    for (const auto& b : list->GetArray()) {
        Object(b, "every bone");
        BoneData bone;
        bone.name = String(b, "name", "", true);
        // Checked before the bone is added, so the lookup sees just the bones listed before it.
        // Unique names keep the later lookups by name unambiguous.
        if (data.FindBone(bone.name) >= 0) throw MotionJsonError("bone \"" + bone.name + "\" is defined twice");
        bone.index = static_cast<int>(data.bones.size());
        bone.x = Float(b, "x", 0);
        bone.y = Float(b, "y", 0);
        bone.rotation = Float(b, "rotation", 0);
        bone.scaleX = Float(b, "scaleX", 1);
        bone.scaleY = Float(b, "scaleY", 1);
        bone.length = Float(b, "length", 0);
        // Kept aside by bone index, since the parent may be listed further down and have no index
        // yet.
        parents.push_back(String(b, "parent", ""));
        data.bones.push_back(std::move(bone));
    }
    // With all bones stored, a child may name a parent listed after it, as "hand" does with "arm"
    // in the test skeleton.
    for (auto& bone : data.bones) {
        const std::string& p = parents[static_cast<size_t>(bone.index)];
        // A bone without a parent name is a root. It keeps the parent value that BoneData starts
        // with, and the walk below relies on this being negative.
        if (p.empty()) continue;
        bone.parent = data.FindBone(p);
        if (bone.parent < 0) throw MotionJsonError("bone \"" + bone.name + "\" names the missing parent \"" + p + "\"");
    }
    // Parents before children; a bone whose parent chain never ends at a root is a cycle.
    std::vector<int> state(data.bones.size(), 0);  // 0 new, 1 on the walk, 2 placed
    // Climbs from each bone until it passes a root or meets a bone already seen. For root 0, hand
    // 1 (child of 2) and arm 2 (child of 0), the first walk places 0; the walk from hand collects
    // 1, 2 and stops at the placed 0.
    for (auto& start : data.bones) {
        std::vector<int> chain;
        int i = start.index;
        while (i >= 0 && state[static_cast<size_t>(i)] == 0) {
            state[static_cast<size_t>(i)] = 1;
            chain.push_back(i);
            i = data.bones[static_cast<size_t>(i)].parent;
        }
        // Finished chains are marked 2, so a 1 can only belong to the current chain: the walk has
        // come back to itself. With a and b as each other's parent it goes a, b and stops at a.
        if (i >= 0 && state[static_cast<size_t>(i)] == 1)
            throw MotionJsonError("bone \"" + data.bones[static_cast<size_t>(i)].name + "\" is its own ancestor");
        // The chain was collected from child to ancestor, so it is added backwards. In the example
        // above, 1, 2 becomes 2, 1 and the whole order is 0, 2, 1, with each parent ahead of its
        // children.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            state[static_cast<size_t>(*it)] = 2;
            data.updateOrder.push_back(*it);
        }
    }
}

// Slots are optional. A slot's index is its place in the list, and skins and timelines refer to it
// by that number.
void ReadSlots(const Value& d, SkeletonData& data) {
    const Value* list = Array(d, "slots");
    if (!list) return;
    for (const auto& s : list->GetArray()) {
        Object(s, "every slot");
        SlotData slot;
        slot.name = String(s, "name", "", true);
        if (data.FindSlot(slot.name) >= 0) throw MotionJsonError("slot \"" + slot.name + "\" is defined twice");
        slot.index = static_cast<int>(data.slots.size());
        const std::string bone = String(s, "bone", "", true);
        slot.bone = data.FindBone(bone);
        if (slot.bone < 0) throw MotionJsonError("slot \"" + slot.name + "\" names the missing bone \"" + bone + "\"");
        slot.color = HexColor(s, "color");
        // Just stored here: the skins are not read yet, so ReadSkins checks that the attachment
        // exists.
        slot.attachmentName = String(s, "attachment", "");
        data.slots.push_back(std::move(slot));
    }
}

void ReadAtlas(const Value& d, SkeletonData& data) {
    const Value* list = Array(d, "atlas");
    if (!list) return;
    for (const auto& p : list->GetArray()) {
        Object(p, "every atlas page");
        Atlas atlas;
        atlas.page = String(p, "page", "", true);
        atlas.texture = String(p, "texture", "");
        atlas.width = static_cast<int>(Number(p, "width", 0, true));
        atlas.height = static_cast<int>(Number(p, "height", 0, true));
        // The lower bound also keeps the UV divisions below from dividing by zero.
        if (atlas.width < 1 || atlas.height < 1 || atlas.width > 16384 || atlas.height > 16384)
            throw MotionJsonError("atlas page \"" + atlas.page + "\" must be 1..16384 pixels wide and high");
        if (const Value* regions = Array(p, "regions"))
            for (const auto& r : regions->GetArray()) {
                Object(r, "every atlas region");
                AtlasRegion region;
                region.name = String(r, "name", "", true);
                // The region carries its page's name, so code that holds just the region can still
                // tell where it lies.
                region.page = atlas.page;
                const float x = Float(r, "x", 0), y = Float(r, "y", 0);
                region.width = static_cast<int>(Number(r, "width", 0, true));
                region.height = static_cast<int>(Number(r, "height", 0, true));
                region.rotate = Bool(r, "rotate", false);
                // A rotated region lies turned a quarter in the page: its page extent swaps.
                const float pw = static_cast<float>(region.rotate ? region.height : region.width);
                const float ph = static_cast<float>(region.rotate ? region.width : region.height);
                // Pixels become fractions of the page. A 16 × 32 region rotated at (128, 64) on a
                // 256 × 128 page covers 32 × 16 there: u 0.5 to 160 / 256 = 0.625, v 0.5 to 80 /
                // 128 = 0.625.
                region.u = x / static_cast<float>(atlas.width);
                region.v = y / static_cast<float>(atlas.height);
                region.u2 = (x + pw) / static_cast<float>(atlas.width);
                region.v2 = (y + ph) / static_cast<float>(atlas.height);
                atlas.regions.push_back(std::move(region));
            }
        data.atlases.push_back(std::move(atlas));
    }
}

// Searches all pages and returns null when none has the name. The pointer leads into data.atlases,
// so it must not be kept while pages are still being added; ReadAtlas has finished before the
// skins ask.
const AtlasRegion* FindRegion(const SkeletonData& data, const std::string& name) {
    const AtlasRegion* found = nullptr;
    for (auto& a : data.atlases)
        if (auto* r = a.FindRegion(name)) found = r;  // a later page's region replaces
    return found;
}

// Builds one attachment from its entry in a skin. The name is what slots and timelines refer to,
// while path picks the atlas region and defaults to the name, so several attachments can share a
// region. A path without a region is not an error.
std::shared_ptr<Attachment> ReadAttachment(const Value& a, const std::string& name, const SkeletonData& data) {
    Object(a, "attachment \"" + name + "\"");
    const std::string type = String(a, "type", "region");
    const std::string path = String(a, "path", name);
    const AtlasRegion* region = FindRegion(data, path);
    if (type == "region") {
        auto r = std::make_shared<RegionAttachment>();
        r->x = Float(a, "x", 0);
        r->y = Float(a, "y", 0);
        r->rotation = Float(a, "rotation", 0);
        r->scaleX = Float(a, "scaleX", 1);
        r->scaleY = Float(a, "scaleY", 1);
        // A size in the description wins over the region's: the test body is 40 × 20 although its
        // region is 64 × 32. The fallback is the region's unrotated size, so a region turned in
        // the page still gives an upright quad.
        r->width = Float(a, "width", region ? static_cast<float>(region->width) : 0.0f);
        r->height = Float(a, "height", region ? static_cast<float>(region->height) : 0.0f);
        // Takes no arguments and works from the fields, so position, rotation, scale and size must
        // be set before it.
        r->UpdateOffset();
        if (region) r->SetUVs(region->u, region->v, region->u2, region->v2, region->rotate);
        else r->SetUVs(0, 0, 1, 1, false);
        r->name = name;
        r->path = path;
        r->color = HexColor(a, "color");
        return r;
    }
    if (type == "mesh") {
        auto m = std::make_shared<MeshAttachment>();
        m->vertices = Floats(a, "vertices");
        m->regionUVs = Floats(a, "uvs");
        // Compares counts of floats, not of points. Two empty lists pass and make a mesh without
        // vertices, for which any triangle index is then refused.
        if (m->vertices.size() % 2 || m->vertices.size() != m->regionUVs.size())
            throw MotionJsonError("mesh \"" + name + "\" needs as many uvs as vertices, in x, y pairs");
        const size_t count = m->vertices.size() / 2;
        if (count > kMaxMeshVertices) throw MotionJsonError("mesh \"" + name + "\" has more than 65000 vertices");
        for (float t : Floats(a, "triangles")) {
            // Indices come through Floats, which is exact here because a float holds whole numbers
            // up to 16777216. With 3 vertices 0, 1 and 2 pass, while 3, -1 and 1.5 are refused;
            // the cast below therefore loses nothing.
            if (t < 0 || t >= static_cast<float>(count) || t != std::floor(t))
                throw MotionJsonError("mesh \"" + name + "\" has a triangle index outside its vertices");
            m->triangles.push_back(static_cast<uint16_t>(t));
        }
        if (m->triangles.size() % 3) throw MotionJsonError("mesh \"" + name + "\" triangles must come in threes");
        // The region must be copied before UpdateUVs, which maps the mesh's own 0..1 coordinates
        // into it. On a region from u 0.25 to 0.375, a mesh coordinate of 1 ends at 0.375.
        if (region) {
            m->regionU = region->u, m->regionV = region->v, m->regionU2 = region->u2, m->regionV2 = region->v2;
            m->regionRotate = region->rotate;
        }
        m->UpdateUVs();
        m->name = name;
        m->path = path;
        m->color = HexColor(a, "color");
        return m;
    }
    throw MotionJsonError("attachment \"" + name + "\" has the unknown type \"" + type + "\"");
}

// Reads the skins, then checks the slots' starting attachments against them. The check also runs
// without a skins section, where any named attachment fails.
void ReadSkins(const Value& d, SkeletonData& data) {
    if (const Value* list = Array(d, "skins"))
        for (const auto& s : list->GetArray()) {
            Object(s, "every skin");
            auto skin = std::make_unique<Skin>();
            skin->name = String(s, "name", "", true);
            if (const Value* slots = Find(s, "attachments")) {
                for (const auto& [slotKey, atts] : Object(*slots, "\"attachments\"").GetObject()) {
                    const std::string slotName = slotKey.GetString();
                    const int slot = data.FindSlot(slotName);
                    if (slot < 0)
                        throw MotionJsonError("skin \"" + skin->name + "\" has an attachment on the missing slot \"" +
                                              slotName + "\"");
                    // Keyed by slot index and attachment name together, so two slots may use the
                    // same name for different attachments.
                    for (const auto& [attKey, att] : Object(atts, "slot \"" + slotName + "\"").GetObject())
                        skin->attachments[{slot, attKey.GetString()}] = ReadAttachment(att, attKey.GetString(), data);
                }
            }
            data.skins.push_back(std::move(skin));
        }
    // FindSkin returns a const pointer, but the skin is the non-const object that data.skins owns,
    // so casting the const away is permitted. The pointer does not own it and lives as long as the
    // data.
    data.defaultSkin = const_cast<Skin*>(data.FindSkin("default"));
    for (auto& slot : data.slots) {
        if (slot.attachmentName.empty()) continue;
        bool found = false;
        // A match in one skin is enough, whether or not it is the default one.
        for (auto& s : data.skins) found = found || s->GetAttachment(slot.index, slot.attachmentName);
        if (!found)
            throw MotionJsonError("slot \"" + slot.name + "\" shows the missing attachment \"" + slot.attachmentName + "\"");
    }
}

void ReadEvents(const Value& d, SkeletonData& data) {
    if (const Value* list = Find(d, "events"))
        for (const auto& [key, e] : Object(*list, "\"events\"").GetObject()) {
            Object(e, "event \"" + std::string(key.GetString()) + "\"");
            auto ev = std::make_unique<EventData>();
            ev->name = key.GetString();
            // Clamped as a double first, because converting a double outside int's range is
            // undefined. 3000000000 becomes 2147483647.
            ev->intValue = static_cast<int>(std::clamp(Number(e, "int", 0), -2147483648.0, 2147483647.0));
            ev->floatValue = Float(e, "float", 0);
            ev->stringValue = String(e, "string", "");
            // Held by unique_ptr, so an event's address stays the same when the vector grows; the
            // events in animations keep such pointers.
            data.events.push_back(std::move(ev));
        }
}

// Keys of one channel, times ascending; returns the last time.
float Keys(const Value& list, const std::string& what, const std::function<void(const Value&, float)>& each) {
    if (!list.IsArray()) throw MotionJsonError(what + " must be an array of keys");
    float last = -1;
    for (const auto& k : list.GetArray()) {
        Object(k, "every key of " + what);
        const float t = Float(k, "time", 0);
        // Equal times are allowed, since just a step backwards fails: 0, 0.5, 0.5 passes and 0.5,
        // 0.4 does not. A key without a time reads as 0, so it cannot follow a later one.
        if (t < 0 || t < last) throw MotionJsonError(what + " keys must have ascending times from 0");
        last = t;
        each(k, t);
    }
    // An empty list leaves last at -1; the caller then gets 0.
    return std::max(last, 0.0f);
}

// Makes one timeline for each channel of a bone or slot and one event list for the animation. The
// last key times that Keys returns are gathered into the duration.
void ReadAnimations(const Value& d, SkeletonData& data) {
    const Value* list = Find(d, "animations");
    if (!list) return;
    for (const auto& [key, a] : Object(*list, "\"animations\"").GetObject()) {
        auto anim = std::make_unique<Animation>();
        anim->name = key.GetString();
        const std::string where = "animation \"" + anim->name + "\"";
        Object(a, where);
        float duration = 0;
        if (const Value* bones = Find(a, "bones"))
            for (const auto& [boneKey, channels] : Object(*bones, where + " bones").GetObject()) {
                const int bone = data.FindBone(boneKey.GetString());
                if (bone < 0) throw MotionJsonError(where + " keys the missing bone \"" + std::string(boneKey.GetString()) + "\"");
                for (const auto& [chKey, keys] : Object(channels, where).GetObject()) {
                    const std::string ch = chKey.GetString();
                    BoneTimeline tl;
                    tl.bone = bone;
                    if (ch == "rotate") tl.kind = BoneTimeline::Kind::Rotate;
                    else if (ch == "translate") tl.kind = BoneTimeline::Kind::Translate;
                    else if (ch == "scale") tl.kind = BoneTimeline::Kind::Scale;
                    else throw MotionJsonError(where + " has the unknown bone channel \"" + ch + "\"");
                    // What a key means when it leaves out x or y: 1 for scale, because 0 would
                    // flatten the bone, and 0 for translate.
                    const float fallback = tl.kind == BoneTimeline::Kind::Scale ? 1.0f : 0.0f;
                    duration = std::max(duration, Keys(keys, where + " " + ch, [&](const Value& k, float t) {
                        tl.times.push_back(t);
                        if (tl.kind == BoneTimeline::Kind::Rotate) {
                            tl.a.push_back(Float(k, "angle", 0));
                            // A rotation has one value, but b is filled as well so that times, a
                            // and b keep the same length.
                            tl.b.push_back(0);
                        } else {
                            tl.a.push_back(Float(k, "x", fallback));
                            tl.b.push_back(Float(k, "y", fallback));
                        }
                    }));
                    // Moved only after Keys has returned: until then the lambda fills tl through a
                    // reference.
                    anim->bones.push_back(std::move(tl));
                }
            }
        if (const Value* slots = Find(a, "slots"))
            for (const auto& [slotKey, channels] : Object(*slots, where + " slots").GetObject()) {
                const int slot = data.FindSlot(slotKey.GetString());
                if (slot < 0) throw MotionJsonError(where + " keys the missing slot \"" + std::string(slotKey.GetString()) + "\"");
                for (const auto& [chKey, keys] : Object(channels, where).GetObject()) {
                    const std::string ch = chKey.GetString();
                    if (ch == "color") {
                        ColorTimeline tl;
                        tl.slot = slot;
                        duration = std::max(duration, Keys(keys, where + " color", [&](const Value& k, float t) {
                            tl.times.push_back(t);
                            tl.colors.push_back(HexColor(k, "color"));
                        }));
                        anim->colors.push_back(std::move(tl));
                    } else if (ch == "attachment") {
                        AttachmentTimeline tl;
                        tl.slot = slot;
                        duration = std::max(duration, Keys(keys, where + " attachment", [&](const Value& k, float t) {
                            tl.times.push_back(t);
                            tl.names.push_back(String(k, "name", ""));
                        }));
                        anim->attachments.push_back(std::move(tl));
                    } else {
                        throw MotionJsonError(where + " has the unknown slot channel \"" + ch + "\"");
                    }
                }
            }
        if (const Value* events = Find(a, "events"))
            duration = std::max(duration, Keys(*events, where + " events", [&](const Value& k, float t) {
                // Values missing from the key come from the event's definition. The test's "hit"
                // is defined with int 3 and "boom", so its key at 0.5, which gives just a name,
                // fires with both.
                Event e;
                const std::string name = String(k, "name", "", true);
                e.data = data.FindEvent(name);
                if (!e.data) throw MotionJsonError(where + " fires the undefined event \"" + name + "\"");
                e.time = t;
                e.intValue = static_cast<int>(std::clamp(Number(k, "int", e.data->intValue), -2147483648.0, 2147483647.0));
                e.floatValue = Float(k, "float", e.data->floatValue);
                e.stringValue = String(k, "string", e.data->stringValue);
                anim->events.push_back(std::move(e));
            }));
        // A written duration wins, even when it is shorter than the last key. Otherwise the latest
        // key of all channels counts: "idle" has a rotation key at 1 and an event at 0.5, so it
        // lasts 1.
        anim->duration = Float(a, "duration", duration);
        data.animations.push_back(std::move(anim));
    }
}
}  // namespace

std::shared_ptr<SkeletonData> ReadSkeletonJson(const std::string& assetName, std::string_view json,
                                               std::string* error) {
    try {
        rapidjson::Document d;
        // A parse failure is thrown too, so it gets the same prefix and null result as a fault in
        // the content.
        if (std::string reason = ParseJson(json, d); !reason.empty()) throw MotionJsonError(reason);
        Object(d, "the description");
        auto data = std::make_shared<SkeletonData>();
        data->name = assetName;
        ReadBones(d, *data);
        ReadSlots(d, *data);
        ReadAtlas(d, *data);
        ReadSkins(d, *data);
        ReadEvents(d, *data);
        ReadAnimations(d, *data);
        return data;
    } catch (const std::exception& e) {
        // The readers' messages do not know the asset, so its name is added here. Passing a null
        // error drops the text but still returns null.
        if (error) *error = "skeleton " + assetName + ": " + e.what();
        return nullptr;
    }
}

}  // namespace engine::skeleton
