/*
 * Registers the skeleton runtime's types with the Lua registry, ending with the UI graphic itself.
 * A script starts from a graphic, reaches the live skeleton and animation state through its
 * properties, and from there poses bones, swaps attachments or starts animations by name. Where a
 * C++ signature does not suit Lua, a small lambda translates: slot names into indices, returned
 * pointers into booleans, an absent argument into another overload.
 */
#include "platform/lua/EngineTypes.h"  // first: the value conversions
#include "platform/lua/Registry.h"
#include "platform/skeleton/RegisterLua.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/skeleton/SkeletonGraphicLua.h"

namespace engine::skeleton {

void ExposeSkeletonGraphic(lua::Registry& r) {
    r.Class<SkeletonDataAsset, Object>("Engine.SkeletonDataAsset")
        .Property("atlasTexture", [](SkeletonDataAsset& a) { return a.atlasTexture().get(); });

    // Read-only because attachments copy a region's coordinates while the description is read; a
    // later write here would not reach their UVs.
    r.Class<AtlasRegion>("Engine.AtlasRegion")
        .ReadOnlyField("name", &AtlasRegion::name)
        .ReadOnlyField("page", &AtlasRegion::page)
        .ReadOnlyField("u", &AtlasRegion::u)
        .ReadOnlyField("v", &AtlasRegion::v)
        .ReadOnlyField("u2", &AtlasRegion::u2)
        .ReadOnlyField("v2", &AtlasRegion::v2)
        .ReadOnlyField("rotate", &AtlasRegion::rotate)
        .ReadOnlyField("width", &AtlasRegion::width)
        .ReadOnlyField("height", &AtlasRegion::height);

    // The local values can be written, the world position is a result: a changed x shows in worldX
    // after the next UpdateWorldTransform.
    r.Class<Bone>("Engine.SkeletonBone")
        .Property("name", [](Bone& b) { return b.data->name; })
        .Field("x", &Bone::x)
        .Field("y", &Bone::y)
        .Field("rotation", &Bone::rotation)
        .Field("scaleX", &Bone::scaleX)
        .Field("scaleY", &Bone::scaleY)
        .ReadOnlyField("worldX", &Bone::worldX)
        .ReadOnlyField("worldY", &Bone::worldY);

    r.Class<Skeleton>("Engine.Skeleton")
        .Field("x", &Skeleton::x)
        .Field("y", &Skeleton::y)
        .Field("scaleX", &Skeleton::scaleX)
        .Field("scaleY", &Skeleton::scaleY)
        .Method("FindBone", [](Skeleton& s, const std::string& name) { return s.FindBone(name); })
        .Method("SetSkin", [](Skeleton& s, const std::string& name) { return s.SetSkin(name); })
        .Method("SetAttachment",
                [](Skeleton& s, const std::string& slot, const std::string& attachment) {
                    // The skeleton takes a slot index while scripts know names. An unknown name
                    // gives a negative index, and the && then returns false before SetAttachment
                    // could see it.
                    const int i = s.data()->FindSlot(slot);
                    return i >= 0 && s.SetAttachment(i, attachment);
                })
        .Method("SetToSetupPose", &Skeleton::SetToSetupPose)
        .Method("UpdateWorldTransform", &Skeleton::UpdateWorldTransform);

    // A slot lives as long as its skeleton: a lookup is not kept across initialisations.
    r.Class<Slot>("Engine.SkeletonSlot")
        .Property("name", [](Slot& s) { return s.data->name; })
        .Field("color", &Slot::color)
        .Property("attachmentName", [](Slot& s) { return s.attachment ? s.attachment->name : std::string(); });

    r.Class<AnimationState>("Engine.SkeletonAnimationState")
        .Field("timeScale", &AnimationState::timeScale)
        .Field("defaultMix", &AnimationState::defaultMix)
        .Method("SetAnimation",
                [](AnimationState& s, int track, const std::string& name, bool loop) {
                    // Lua learns whether an entry was made but does not receive the entry, so no
                    // TrackEntry pointer is held by a script.
                    return s.SetAnimation(track, name, loop) != nullptr;
                })
        .Method("AddAnimation",
                [](AnimationState& s, int track, const std::string& name, bool loop, float delay) {
                    return s.AddAnimation(track, name, loop, delay) != nullptr;
                },
                lua::Defaults{0.0f})
        .Method("SetMix", &AnimationState::SetMix)
        .Method("ClearTrack", &AnimationState::ClearTrack)
        .Method("ClearTracks", &AnimationState::ClearTracks);

    // The registered base is MaskableGraphic, not SkeletonGraphicBase; the members of the latter
    // come in through the shared settings call, which casts them to this class.
    auto g = r.Class<SkeletonGraphic, ui::MaskableGraphic>("Engine.SkeletonGraphic");
    ExposeSkeletonGraphicSettings(g)
        .Method("Update", [](SkeletonGraphic& s, std::optional<float> dt) {
            // The test is for presence, not value: an explicit 0 still runs a zero-time step.
            if (dt) s.Update(*dt);
            else s.Update();
        })
        .Method("UpdateMesh", [](SkeletonGraphic& s) { s.UpdateMesh(); });
}

}  // namespace engine::skeleton
