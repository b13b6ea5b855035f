#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lua/EnvCore.h"
#include "platform/lua/Stack.h"

namespace lua {

// A module loader: gets the required name (it may replace it; the chunk is then
// named after the new name) and returns the chunk's bytes, or nothing to pass on.
using ModuleLoader = std::function<std::optional<std::string>(std::string& name)>;

// One Lua environment over LuaJIT with every exposed host class installed.
class Env {
public:
    // A new state: standard libraries, empty package.path and cpath, the host's
    // module searcher after package.preload, every class of the Registry.
    static std::shared_ptr<Env> Create();
    Env(const Env&) = delete;
    Env& operator=(const Env&) = delete;
    ~Env();

    lua_State* L() const { return core_->L; }
    const std::shared_ptr<EnvCore>& core() const { return core_; }
    uint64_t generation() const { return core_->generation; }
    bool alive() const { return core_->alive; }

    // Closes the state. Throws DisposeError (and stays open) while host callbacks
    // made from its functions are alive; the message lists where they were defined.
    void Dispose();
    // Gives the environment up without closing it: every handle into it goes stale.
    void Abandon();

    // One incremental collection step; a full collection.
    void GcStep();
    void FullGc();
    // Bytes in use by the Lua heap.
    size_t MemoryBytes() const;

    Table Globals() const;
    Table NewTable() const;
    // Runs code as one chunk named chunkName with env as its environment table
    // (the globals when env is invalid). Lua errors throw LuaError.
    void DoChunk(std::string_view code, const std::string& chunkName, const Table& env);
    // Adds a module loader after the ones already added.
    void AddLoader(ModuleLoader loader);
    // Registers a native module on package.preload.
    void AddNativeModule(const std::string& name, lua_CFunction open);
    // Live host callbacks, as "where defined" texts.
    std::vector<std::string> LiveCallbacks() const;

    // Internal: the searcher asks the loaders.
    int Search(lua_State* L);

private:
    Env();
    std::shared_ptr<EnvCore> core_;
    std::vector<ModuleLoader> loaders_;
};

}  // namespace lua
