#include "animation/skeleton/RegisterLua.h"
#include "animation/skeleton/SkeletonBehaviour.h"
#include "platform/lua/Registry.h"
#include "platform/render/Shader.h"

namespace Corvina {

void ExposeSkeletonBehaviour(lua::Registry& r) {
    using G = engine::skeleton::SkeletonGraphic;
    r.Class<G, engine::ui::MaskableGraphic>("Engine.SkeletonGraphic")
        .Field("initialSkinName", &G::initialSkinName)
        .Field("initialFlipX", &G::initialFlipX)
        .Field("initialFlipY", &G::initialFlipY)
        .Field("startingAnimation", &G::startingAnimation)
        .Field("startingLoop", &G::startingLoop)
        .Field("timeScale", &G::timeScale)
        .Field("freeze", &G::freeze)
        .Field("unscaledTime", &G::unscaledTime)
        .Method("Initialize", [](G& g, bool overwrite) { g.Initialize(overwrite); }, lua::Defaults{false})
        .Method("IsValid", &G::IsValid);

    using S = SkeletonBehaviour;
    r.Class<S, AnimationBehaviourBase>("SkeletonBehaviour")
        .Property("Skeleton", [](S& s) { return s.Skeleton.get(); }, [](S& s, G* g) { s.Skeleton = g; })
        .Property("DefaultShader", [](S& s) { return s.DefaultShader.get(); },
                  [](S& s, engine::Shader* sh) {
                      s.DefaultShader = sh ? std::static_pointer_cast<engine::Shader>(sh->shared_from_this()) : nullptr;
                  })
        .Method("UpdateSkeleton", &S::UpdateSkeleton)
        .Method("GetSlotPositionXByName", &S::GetSlotPositionXByName)
        .Method("GetSlotPositionYByName", &S::GetSlotPositionYByName)
        .Method("GetTopSymbolViewIndex", &S::GetTopSymbolViewIndex)
        .Method("GetTopSymbolY", &S::GetTopSymbolY)
        .Method("ChangeSlotRegion", &S::ChangeSlotRegion);
}

}  // namespace Corvina
