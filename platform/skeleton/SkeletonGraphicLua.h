#pragma once
// The Lua exposure both skeleton UI graphics share (the runtime's and the lobby
// copy): the editor settings, under their own names, serialized so that prefabs set
// them and clones copy them, and the runtime's lookups. Used by their _lua.cpp files.
#include "platform/lua/Registry.h"
#include "platform/skeleton/SkeletonGraphicBase.h"

namespace engine::skeleton {

template <class G>
lua::ClassBuilder<G>& ExposeSkeletonGraphicSettings(lua::ClassBuilder<G>& b) {
    using B = SkeletonGraphicBase;
    b.SerializedProperty(
         "skeletonDataAsset", [](G& g) { return g.skeletonDataAsset.get(); },
         [](G& g, SkeletonDataAsset* a) {
             g.skeletonDataAsset = a ? std::static_pointer_cast<SkeletonDataAsset>(a->shared_from_this()) : nullptr;
         })
        .SerializedField("initialSkinName", static_cast<std::string G::*>(&B::initialSkinName))
        .SerializedField("initialFlipX", static_cast<bool G::*>(&B::initialFlipX))
        .SerializedField("initialFlipY", static_cast<bool G::*>(&B::initialFlipY))
        .SerializedField("startingAnimation", static_cast<std::string G::*>(&B::startingAnimation))
        .SerializedField("startingLoop", static_cast<bool G::*>(&B::startingLoop))
        .SerializedField("timeScale", static_cast<float G::*>(&B::timeScale))
        .SerializedField("freeze", static_cast<bool G::*>(&B::freeze))
        .SerializedField("unscaledTime", static_cast<bool G::*>(&B::unscaledTime))
        .Field("wasUpdatedAfterInit", static_cast<bool G::*>(&B::wasUpdatedAfterInit))
        .Method("Initialize", [](G& g, bool overwrite) { g.Initialize(overwrite); }, lua::Defaults{false})
        .Method("IsValid", [](G& g) { return g.IsValid(); })
        .Property("Skeleton", [](G& g) { return g.skeleton(); })
        .Property("AnimationState", [](G& g) { return g.animationState(); });
    return b;
}

}  // namespace engine::skeleton
