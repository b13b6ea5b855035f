/*
 * Binds SkeletonBehaviour to Lua under its own name, with two properties and the lookup methods.
 * Playing animations and handling callbacks are not listed here, since Lua reaches them through
 * the AnimationBehaviourBase binding, which has to be registered as well.
 */
#include "animation/skeleton/RegisterLua.h"
#include "animation/skeleton/SkeletonBehaviour.h"
#include "platform/lua/Registry.h"
#include "platform/render/Shader.h"

namespace Corvina {

void ExposeSkeletonBehaviour(lua::Registry& r) {
    using G = engine::skeleton::SkeletonGraphic;
    using S = SkeletonBehaviour;
    r.Class<S, AnimationBehaviourBase>("SkeletonBehaviour")
        .Property("Skeleton", [](S& s) { return s.Skeleton.get(); }, [](S& s, G* g) { s.Skeleton = g; })
        .Property("DefaultShader", [](S& s) { return s.DefaultShader.get(); },
                  [](S& s, engine::Shader* sh) {
                      // Lua passes a raw pointer. shared_from_this joins the ownership that
                      // already exists, where a new shared_ptr would delete the shader twice; nil
                      // clears the field.
                      s.DefaultShader = sh ? std::static_pointer_cast<engine::Shader>(sh->shared_from_this()) : nullptr;
                  })
        .Method("UpdateSkeleton", &S::UpdateSkeleton)
        .Method("GetSlotByName", &S::GetSlotByName)
        .Method("GetAtlasRegionByName", &S::GetAtlasRegionByName)
        .Method("GetSlotPositionXByName", &S::GetSlotPositionXByName)
        .Method("GetSlotPositionYByName", &S::GetSlotPositionYByName)
        .Method("GetTopSymbolViewIndex", &S::GetTopSymbolViewIndex)
        .Method("GetTopSymbolY", &S::GetTopSymbolY)
        .Method("ChangeSlotRegion", &S::ChangeSlotRegion);
}

}  // namespace Corvina
