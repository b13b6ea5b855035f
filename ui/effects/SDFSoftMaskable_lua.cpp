/*
 * Binds the soft maskable to Lua. A script that sets m_MaskInteraction needs no further call,
 * because the maskable reads the field again every frame.
 */
#include "platform/lua/Registry.h"
#include "platform/render/ObjectRef.h"
#include "ui/effects/SDFSoftMaskable.h"

namespace Corvina {

void ExposeSDFSoftMaskable(lua::Registry& r) {
    using M = SDFSoftMaskable;
    r.Enum<M::MaskInteraction>("SDFSoftMaskable.MaskInteraction", {{"VisibleInside", 0}, {"VisibleOutside", 1}});
    r.Class<M, engine::Behaviour>("SDFSoftMaskable")
        .Method("GetModifiedMaterial",
                [](M& m, engine::Material* base) { return m.GetModifiedMaterial(engine::SharedFrom(base)); })
        .Method("SetRTSDF", &M::SetRTSDF)
        .Field("m_MaskInteraction", &M::m_MaskInteraction);
}

}  // namespace Corvina
