#pragma once
#include <memory>
#include <string>

#include "platform/lua/EnvCore.h"

struct lua_State;

namespace lua {

// A reference to a Lua value held by the host. Copyable; released when the last
// copy goes. Reads as invalid once its environment was disposed or abandoned.
class Ref {
public:
    Ref() = default;
    // Takes a reference to the value at idx of core's state.
    Ref(std::shared_ptr<EnvCore> core, lua_State* L, int idx);
    Ref(const Ref& o);
    Ref& operator=(const Ref& o);
    Ref(Ref&& o) noexcept;
    Ref& operator=(Ref&& o) noexcept;
    ~Ref();

    // Set, and its environment is still the live one it was made in.
    bool valid() const { return core_ && core_->alive && ref_ >= 0; }
    explicit operator bool() const { return valid(); }
    // The registry reference itself (meaningful only while valid()).
    int id() const { return ref_; }
    // Pushes the value (nil when invalid) on L.
    void Push(lua_State* L) const;
    lua_State* state() const;
    const std::shared_ptr<EnvCore>& core() const { return core_; }
    void reset();

private:
    std::shared_ptr<EnvCore> core_;
    int ref_ = -2;  // LUA_NOREF
};

}  // namespace lua
