#pragma once
#include "platform/lua/Stack.h"

namespace Corvina {

// The store purchase manager. Here: the Lua table the soft restart drops.
class PurchaseMgr {
public:
    static PurchaseMgr& Me();
    PurchaseMgr(const PurchaseMgr&) = delete;
    PurchaseMgr& operator=(const PurchaseMgr&) = delete;
    void ResetLua() { luaTable_.reset(); }

private:
    PurchaseMgr() = default;
    lua::Table luaTable_;
};

}  // namespace Corvina
