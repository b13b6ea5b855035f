/*
 * Keeps a Lua table and a machine name together and, on pointer enter, passes the name to the
 * table's handler; without a valid table nothing happens.
 */
#include "animation/flyer/MachineSelectEffect.h"

namespace Corvina {

void MachineSelectEffect::SetMachineName(std::string name, lua::Table table) {
    machineName = std::move(name);
    luaTable = std::move(table);
}

void MachineSelectEffect::Reset() {
    luaTable = lua::Table();
    machineName.clear();
}

void MachineSelectEffect::OnPointerEnter(engine::events::PointerEventData&) {
    if (luaTable.valid()) luaTable.CallMethodIfExists(kEnterFunction, machineName);
}

}  // namespace Corvina
