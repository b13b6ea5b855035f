/*
 * Creates and replaces the shared Lua environment and runs code in it. A forced Init disposes of
 * the old environment before making another; if that fails, it uses DoString to run a report in
 * the old one.
 */
#include "host/lua/LuaUtil.h"

#include "host/util/AppSetting.h"
#include "host/util/CommonUtil.h"
#include "host/util/LogUtil.h"

namespace Corvina {

void LuaUtil::Init(bool force) {
    // The source reads LuaEnv at call time, so it stays right after the environment is replaced.
    if (!CommonUtil::luaEnvSource) CommonUtil::luaEnvSource = [] { return LuaEnv.get(); };
    if (force && LuaEnv) {
        std::shared_ptr<lua::Env> old = LuaEnv;
        try {
            old->Dispose();
            LuaEnv.reset();
        } catch (const std::exception& e) {
            LogUtil::Error(e.what());
            std::exception_ptr reportError;
            try {
                DoString("ReportHostReferences()", lua::Table(), "Tarvane");
            } catch (...) {
                // Held back so that the platform step below still runs before the error leaves
                // Init.
                reportError = std::current_exception();
            }
            if (AppSetting::platform() != "editor") {
                // The old environment can't be closed safely; give it up.
                old->Abandon();
                LuaEnv.reset();
            }
            if (reportError) std::rethrow_exception(reportError);
        }
    }
    if (!LuaEnv) LuaEnv = lua::Env::Create();
}

lua::Table LuaUtil::DoString(const std::string& scriptStr, lua::Table metaTable, const std::string& chunkName) {
    lua::Table env = LuaEnv->NewTable();
    if (!metaTable.valid()) {
        metaTable = LuaEnv->NewTable();
        metaTable.Set("__index", LuaEnv->Globals());
    }
    env.SetMetatable(metaTable);
    // env already refers to the metatable, so the local handle can go before the script runs.
    metaTable.reset();
    LuaEnv->DoChunk(scriptStr, chunkName, env);
    return env;
}

}  // namespace Corvina
