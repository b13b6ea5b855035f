/*
 * Makes the canvas particle renderer scriptable: settings are plain fields, and play is controlled
 * through methods. A script that writes quadRange has to call ApplyEditorChanged afterwards, since
 * the derived quadRangeScaled is not bound.
 */
#include "platform/lua/EngineTypes.h"
#include "platform/lua/Registry.h"
#include "ui/particles/UIParticleSystem.h"

namespace Corvina {

void ExposeUIParticleSystem(lua::Registry& r) {
    using G = UIParticleSystem;
    r.Enum<ParticleSortType>("ParticleSortType", {{"None", 0}, {"Asc", 1}, {"Desc", 2}});
    // mainTexture has a getter only, so scripts can read it but not replace it. A member pointer
    // carries no default argument, so Run's true is given again here.
    r.Class<G, engine::ui::MaskableGraphic>("UIParticleSystem")
        .Field("fixedTime", &G::fixedTime)
        .Field("use3dRotation", &G::use3dRotation)
        .Field("scaledTime", &G::scaledTime)
        .Field("SortType", &G::SortType)
        .Field("MaxParticleCount", &G::MaxParticleCount)
        .Field("Pivot", &G::Pivot)
        .Field("Running", &G::Running)
        .Field("quadRange", &G::quadRange)
        .Property("mainTexture", [](G& g) { return g.mainTexture().get(); })
        .Method("Initialize", &G::Initialize)
        .Method("StartPlay", &G::StartPlay)
        .Method("StopPlay", [](G& g) { g.StopPlay(); })
        .Method("Run", [](G& g, bool restart) { g.Run(restart); }, lua::Defaults{true})
        .Method("Pause", &G::Pause)
        .Method("ApplyEditorChanged", &G::ApplyEditorChanged);
}

}  // namespace Corvina
