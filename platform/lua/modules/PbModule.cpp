#include <lua.hpp>
#include "platform/lua/modules/NativeModules.h"
namespace lua::modules {
int OpenPb(lua_State* L) { lua_newtable(L); return 1; }
}
