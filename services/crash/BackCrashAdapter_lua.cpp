/*
 * Binds the crash adapter into the Lua registry, so scripts fetch the one instance through Me and
 * call it from there. The bindings keep no state, and the readiness checks stay in the adapter.
 */
#include "platform/lua/Registry.h"
#include "services/crash/BackCrashAdapter.h"
#include "services/crash/RegisterLua.h"

namespace Corvina {

void ExposeBackCrashAdapter(lua::Registry& r) {
    using B = BackCrashAdapter;
    r.Class<BackCrashAdapter>("Corvina.BackCrashAdapter")
        .Static("Me", &B::Me)
        .Property("InitFinished", &B::InitFinished)
        .Method("InitCrashReporting", &B::InitCrashReporting)
        .Method("RefreshUDID", &B::RefreshUDID)
        .Method("SetUserPropertiesJson", &B::SetUserPropertiesJson)
        .Method("SetUserID", &B::SetUserID)
        .Method("OnLogReceive", [](B& b, std::string condition, std::string stackTrace, int type) {
            // Lua passes the log type as a plain integer, so it is turned into the enum here.
            b.OnLogReceive(condition, stackTrace, static_cast<engine::LogType>(type));
        })
        .Method("CrashLog", &B::CrashLog)
        // Lua hands error texts; nil does nothing.
        .Method("CrashLogException", [](B& b, std::string message) { b.CrashLogException(message); });
}

}  // namespace Corvina
