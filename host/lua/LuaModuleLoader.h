#pragma once
#include "platform/lua/Env.h"

namespace Corvina {

// A module loader: takes the required name by reference (it may replace it; the chunk
// is then named after the new name) and returns the chunk bytes or nothing.
using LuaModuleLoader = lua::ModuleLoader;

}  // namespace Corvina
