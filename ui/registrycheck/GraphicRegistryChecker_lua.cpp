/*
 * Exposes the registry checker to Lua: scripts can fetch the instance, run the check and read its
 * state, but the properties are given getters only.
 */
#include <map>

#include "platform/lua/Registry.h"
#include "ui/registrycheck/GraphicRegistryChecker.h"
#include "ui/registrycheck/RegisterLua.h"

namespace Corvina {

void ExposeGraphicRegistryChecker(lua::Registry& r) {
    using C = GraphicRegistryChecker;
    // Read-only: a script replacing the registry or its type would make the report lie.
    r.Class<C>("GraphicRegistryChecker")
        .Static("GetInstance", &C::GetInstance)
        .StaticProperty("s_Instance", [] { return C::s_Instance(); })
        .Method("Log", &C::Log)
        .Property("errors", [](C& c) {
            // Builds a fresh map on each read, so a script gets a copy, sorted by key instead of
            // in the order found.
            std::map<std::string, std::string> out(c.errors().begin(), c.errors().end());
            return out;
        })
        .Property("graphicRegistry", [](C& c) { return const_cast<engine::ui::GraphicRegistry*>(c.graphicRegistry()); })
        .Property("typeInfo", [](C& c) { return const_cast<engine::ui::GraphicRegistryType*>(c.typeInfo()); });
}

}  // namespace Corvina
