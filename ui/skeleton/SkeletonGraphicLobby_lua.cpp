#include <optional>

#include "platform/lua/Registry.h"
#include "ui/skeleton/RegisterLua.h"
#include "ui/skeleton/SkeletonGraphicLobby.h"

namespace Corvina {

void ExposeSkeletonGraphicLobby(lua::Registry& r) {
    using G = SkeletonGraphicLobby;
    r.Class<G, engine::ui::MaskableGraphic>("SkeletonGraphicLobby")
        .Field("initialSkinName", &G::initialSkinName)
        .Field("initialFlipX", &G::initialFlipX)
        .Field("initialFlipY", &G::initialFlipY)
        .Field("startingAnimation", &G::startingAnimation)
        .Field("startingLoop", &G::startingLoop)
        .Field("timeScale", &G::timeScale)
        .Field("freeze", &G::freeze)
        .Field("unscaledTime", &G::unscaledTime)
        .Method("update", [](G& g, std::optional<float> dt) {
            if (dt) g.update(*dt);
            else g.update();
        })
        .Method("lateUpdate", &G::lateUpdate);
}

}  // namespace Corvina
