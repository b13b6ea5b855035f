/*
 * Bridges engine callbacks to Lua through components that each hold one table and the functions to
 * call with it. Lua adds a component first and hands over the table and functions through Reset
 * afterwards; events before that find empty handles and do nothing. The table goes in as the first
 * argument, so a script function can treat it as self.
 */
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/lua/Stack.h"

// Components the Lua game adds to objects to receive their engine callbacks as Lua
// calls. Each calls its function only when set, passing the stored table as it is.

class LuaCommonLifeCycle : public engine::Behaviour {
public:
    void Reset(lua::Table t, lua::Function awakeFunc, lua::Function startFunc, lua::Function enableFunc,
               lua::Function disableFunc, lua::Function destroyFunc);
    // When AddComponent runs Awake and OnEnable at once, Reset has not been called yet, so Lua
    // misses that first pair; a later deactivate and activate does reach enableFunc.
    void Awake() override { Call(_awakeFunc); }
    void Start() override { Call(_startFunc); }
    void OnEnable() override { Call(_enableFunc); }
    void OnDisable() override { Call(_disableFunc); }
    void OnDestroy() override { Call(_destroyFunc); }

    lua::Table _luaTable;
    lua::Function _awakeFunc, _startFunc, _enableFunc, _disableFunc, _destroyFunc;

private:
    void Call(const lua::Function& f) {
        if (f) f.Call(_luaTable);
    }
};

class LuaUpdateLifeCycle : public engine::Behaviour {
public:
    // Resetting with an empty function silences the component without removing it.
    void Reset(lua::Table t, lua::Function updateFunc) { _luaTable = std::move(t); _updateFunc = std::move(updateFunc); }
    void Update() override { if (_updateFunc) _updateFunc.Call(_luaTable); }
    lua::Table _luaTable;
    lua::Function _updateFunc;
};

class LuaLateUpdateLifeCycle : public engine::Behaviour {
public:
    void Reset(lua::Table t, lua::Function f) { _luaTable = std::move(t); _lateUpdateFunc = std::move(f); }
    void LateUpdate() override { if (_lateUpdateFunc) _lateUpdateFunc.Call(_luaTable); }
    lua::Table _luaTable;
    lua::Function _lateUpdateFunc;
};

class LuaFixedUpdateLifeCycle : public engine::Behaviour {
public:
    void Reset(lua::Table t, lua::Function f) { _luaTable = std::move(t); _fixedUpdateFunc = std::move(f); }
    void FixedUpdate() override { if (_fixedUpdateFunc) _fixedUpdateFunc.Call(_luaTable); }
    lua::Table _luaTable;
    lua::Function _fixedUpdateFunc;
};

class LuaApplicationPauseLifeCycle : public engine::Behaviour {
public:
    void Reset(lua::Table t, lua::Function f) { _luaTable = std::move(t); _pauseFunc = std::move(f); }
    // The pause flag follows the table as second argument, even when the table is nil.
    void OnApplicationPause(bool paused) override { if (_pauseFunc) _pauseFunc.Call(_luaTable, paused); }
    lua::Table _luaTable;
    lua::Function _pauseFunc;
};
