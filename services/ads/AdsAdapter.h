#pragma once
#include "platform/lua/Stack.h"

namespace Corvina {

// The ad mediation adapter. Here: the start-up and the Lua table the soft restart drops.
class AdsAdapter {
public:
    static AdsAdapter& Me();
    AdsAdapter(const AdsAdapter&) = delete;
    AdsAdapter& operator=(const AdsAdapter&) = delete;
    // Starts the service (every boot).
    void Init();
    // Drops the bound Lua table.
    void ResetLua() { luaTable_.reset(); }
    int initCount() const { return initCount_; }

private:
    AdsAdapter() = default;
    lua::Table luaTable_;
    int initCount_ = 0;
};

}  // namespace Corvina
