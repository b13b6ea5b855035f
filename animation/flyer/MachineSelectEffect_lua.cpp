/*
 * Publishes MachineSelectEffect to Lua as a Behaviour subclass, with its name and table as fields.
 * OnPointerEnter is wrapped by ScriptEventCall, whereas the two setup methods are bound directly.
 */
#include "animation/flyer/MachineSelectEffect.h"
#include "animation/flyer/RegisterLua.h"
#include "platform/events/EventsLua.h"
#include "platform/lua/Registry.h"

namespace Corvina {

void ExposeMachineSelectEffect(lua::Registry& r) {
    using M = MachineSelectEffect;
    r.Class<M, engine::Behaviour>("MachineSelectEffect")
        .Field("machineName", &M::machineName)
        .Field("luaTable", &M::luaTable)
        .Method("SetMachineName", &M::SetMachineName)
        .Method("Reset", &M::Reset)
        .Method("OnPointerEnter", engine::events::ScriptEventCall(&M::OnPointerEnter));
}

}  // namespace Corvina
