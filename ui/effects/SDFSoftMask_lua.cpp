/*
 * Binds the soft mask to Lua. Reading texSDF from a script runs the same code as in C++, so the
 * first read may allocate and render the texture.
 */
#include "platform/lua/Registry.h"
#include "platform/render/ObjectRef.h"
#include "ui/effects/SDFSoftMask.h"
#include "ui/effects/SDFSoftMaskable.h"

namespace Corvina {

void ExposeSDFSoftMask(lua::Registry& r) {
    using M = SDFSoftMask;
    // The numbers are the enum's own values, not divisors: x8 is 4.
    r.Enum<M::DesamplingRate>("SDFSoftMask.DesamplingRate",
                              {{"None", 0}, {"x1", 1}, {"x2", 2}, {"x4", 3}, {"x8", 4}, {"x16", 5}});
    // Both names of the show flag go through the setter, so a script write by either marks the
    // graphic's material dirty.
    r.Class<M, engine::Behaviour>("SDFSoftMask")
        .Method("AddChild", &M::AddChild)
        .Method("RemoveChild", &M::RemoveChild)
        .Method("GetModifiedMaterial",
                [](M& m, engine::Material* base) { return m.GetModifiedMaterial(engine::SharedFrom(base)); })
        .Method("GetUVDimension", &M::GetUVDimension)
        .Property("showMaskGraphic", &M::showMaskGraphic, &M::set_showMaskGraphic)
        .Property("texSDF", [](M& m) { return m.texSDF(); })
        .Property("m_ShowMaskGraphic", &M::showMaskGraphic, &M::set_showMaskGraphic)
        .Field("m_DesamplingRate", &M::m_DesamplingRate)
        .Field("m_Softness", &M::m_Softness)
        .Field("m_Alpha", &M::m_Alpha);
}

}  // namespace Corvina
