#pragma once
#include <memory>
#include <string>

#include "platform/lua/Env.h"

namespace Corvina {

// Owner of the process's one Lua environment.
class LuaUtil {
public:
    static inline std::shared_ptr<lua::Env> LuaEnv;  // may be absent

    // Makes sure LuaEnv is live; with force, first disposes of the existing one.
    // A failed disposal is logged and reported; outside the editor the old
    // environment is then abandoned and a fresh one created.
    static void Init(bool force);
    // Runs scriptStr in a fresh sandbox table whose lookups fall back to the globals
    // (or to metaTable when given) and returns that table. Lua errors propagate.
    static lua::Table DoString(const std::string& scriptStr, lua::Table metaTable, const std::string& chunkName);
};

}  // namespace Corvina
