#pragma once
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/events/EventHandlers.h"
#include "platform/lua/Stack.h"

namespace Corvina {

// On a lobby machine entry: tells the Lua table bound to it when the pointer
// enters, by calling its "OnPointerEnter"(table, machineName) when it has one.
class MachineSelectEffect : public engine::Behaviour, public engine::events::IPointerEnterHandler {
public:
    static constexpr const char* kEnterFunction = "OnPointerEnter";

    std::string machineName;
    lua::Table luaTable;  // invalid when none is bound

    void SetMachineName(std::string name, lua::Table table);
    // Forgets the table; the name becomes empty.
    void Reset();
    // A Lua error in the handler throws LuaError.
    void OnPointerEnter(engine::events::PointerEventData& eventData) override;
};

}  // namespace Corvina
