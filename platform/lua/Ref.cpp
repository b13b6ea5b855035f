/*
 * Keeps Lua values alive for the host by storing them in the Lua registry. A copy takes a slot of
 * its own and a move hands the slot over, so no slot is released twice.
 */
#include "platform/lua/Ref.h"

#include <lua.hpp>

namespace lua {

Ref::Ref(std::shared_ptr<EnvCore> core, lua_State* L, int idx) : core_(std::move(core)) {
    // Nil counts as no reference and leaves the Ref invalid.
    if (!core_ || !core_->alive || lua_isnoneornil(L, idx)) {
        core_.reset();
        return;
    }
    lua_pushvalue(L, idx);
    ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
}

Ref::Ref(const Ref& o) : core_(o.core_) {
    if (o.valid()) {
        lua_State* L = core_->L;
        lua_rawgeti(L, LUA_REGISTRYINDEX, o.ref_);
        ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
    } else {
        core_.reset();
    }
}

Ref& Ref::operator=(const Ref& o) {
    if (this != &o) {
        Ref tmp(o);
        *this = std::move(tmp);
    }
    return *this;
}

Ref::Ref(Ref&& o) noexcept : core_(std::move(o.core_)), ref_(o.ref_) { o.ref_ = LUA_NOREF; }

Ref& Ref::operator=(Ref&& o) noexcept {
    if (this != &o) {
        // The old slot is released first, or overwriting ref_ would leak it.
        reset();
        core_ = std::move(o.core_);
        ref_ = o.ref_;
        o.ref_ = LUA_NOREF;
    }
    return *this;
}

Ref::~Ref() { reset(); }

void Ref::reset() {
    // Once the environment is no longer alive its state must not be touched, so the id is simply
    // forgotten.
    if (core_ && core_->alive && ref_ != LUA_NOREF && ref_ != LUA_REFNIL) luaL_unref(core_->L, LUA_REGISTRYINDEX, ref_);
    core_.reset();
    ref_ = LUA_NOREF;
}

lua_State* Ref::state() const { return valid() ? core_->L : nullptr; }

void Ref::Push(lua_State* L) const {
    if (valid()) lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    else lua_pushnil(L);
}

}  // namespace lua
