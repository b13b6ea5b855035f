/*
 * Creates, runs and closes a Lua environment. Env::Create opens the state, stores the shared
 * EnvCore and the Env pointer in the registry, replaces the module searchers and installs the
 * classes; the C functions that Lua calls find their way back through those registry entries.
 * Chunks go from DoChunk through ProtectedCall, which turns a Lua error with its traceback into a
 * LuaError, while require reaches the host's loaders through Searcher and Search. CallbackToken
 * records in the core which Lua functions the host holds, and Dispose refuses to close the state
 * while such records remain.
 */
#include "platform/lua/Env.h"

#include <atomic>

#include "platform/core/Debug.h"
#include "platform/lua/Interrupt.h"
#include "platform/lua/Registry.h"

namespace lua {

void InstallClasses(lua_State* L, const std::vector<ClassInfo*>& classes);

namespace {
// The addresses of these variables serve as registry keys, not their contents. An address is
// unique in the process, so it cannot clash with a string key or a luaL_ref number.
char kCoreKey;
char kEnvKey;
// Incremented before use, so the first environment gets 1 and the 0 of a fresh EnvCore matches no
// created environment.
std::atomic<uint64_t> g_generation{0};

// Message handler that turns any error value into text with a stack trace. A value that is neither
// string nor number goes through its __tostring; without one, error({}) reads "(error object is a
// table value)".
int Traceback(lua_State* L) {
    const char* msg = lua_tostring(L, 1);
    if (!msg) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_isstring(L, -1)) msg = lua_tostring(L, -1);
        else msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
    // Level 1 leaves this handler itself out of the trace.
    luaL_traceback(L, L, msg, 1);
    return 1;
}

int Searcher(lua_State* L) {
    lua_pushlightuserdata(L, &kEnvKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* env = static_cast<Env*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (!env) return 0;
    return env->Search(L);
}

int LuaPrint(lua_State* L) {
    std::string line;
    int n = lua_gettop(L);
    // Fetched after n is taken, so the loop covers the arguments alone. A script that replaces the
    // global tostring also changes what print shows.
    lua_getglobal(L, "tostring");
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        size_t len;
        const char* s = lua_tolstring(L, -1, &len);
        if (i > 1) line += '\t';
        // Appending by length keeps zero bytes inside a string.
        if (s) line.append(s, len);
        lua_pop(L, 1);
    }
    engine::Debug::Print(line);
    return 0;
}

// Lists the Lua functions still referenced by host callbacks.
int ReportHostReferences(lua_State* L) {
    lua_pushlightuserdata(L, &kCoreKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* core = static_cast<std::shared_ptr<EnvCore>*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (!core) return 0;
    for (auto& [id, where] : (*core)->callbacks) engine::Debug::LogWarning("host still references Lua function " + where);
    lua_pushnumber(L, static_cast<lua_Number>((*core)->callbacks.size()));
    return 1;
}
}  // namespace

// Works from any coroutine, since all threads of a state share the registry. The result refers to
// the shared_ptr inside the registry's userdata, so copy it if it must outlive the state; a state
// without that entry yields an empty pointer.
const std::shared_ptr<EnvCore>& CoreOf(lua_State* L) {
    static const std::shared_ptr<EnvCore> none;
    lua_pushlightuserdata(L, &kCoreKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* core = static_cast<std::shared_ptr<EnvCore>*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return core ? *core : none;
}

namespace {
char kTracebackKey;
}  // namespace

int PushTraceback(lua_State* L) {
    // The handler is made once per state: pushing a C function allocates a closure.
    lua_pushlightuserdata(L, &kTracebackKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        lua_pushcfunction(L, Traceback);
        lua_pushlightuserdata(L, &kTracebackKey);
        // The registry takes this copy; the original stays on the stack for the caller, at the
        // index returned below.
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    return lua_gettop(L);
}

// Fills or refills a cache slot and leaves the string on the stack. A refilled slot first gives up
// its old reference, and the initial -2 fails the test, so a new slot releases nothing. The string
// is pushed twice because luaL_ref pops one.
void PushNewName(lua_State* L, EnvCore::InternedName& slot, const char* name) {
    if (slot.ref >= 0) luaL_unref(L, LUA_REGISTRYINDEX, slot.ref);
    lua_pushstring(L, name);
    lua_pushvalue(L, -1);
    slot.ref = luaL_ref(L, LUA_REGISTRYINDEX);
    slot.key = name;
    slot.text = name;
}

void ThrowTopError(lua_State* L) {
    size_t n = 0;
    const char* m = lua_tolstring(L, -1, &n);
    // Copied before the pop, after which the collector may free Lua's string.
    std::string msg = m ? std::string(m, n) : std::string("(non-string Lua error)");
    lua_pop(L, 1);
    throw LuaError(msg);
}

// Expects the function and its nargs arguments on top of the stack, and consumes them whether the
// call succeeds or throws. With a top of 5 and two arguments the function is at 3; the handler is
// inserted there and the function moves up to 4. The handler has to be removed on both paths, or
// the stack would grow by one slot per call.
void ProtectedCall(lua_State* L, int nargs, int nresults) {
    int fnIndex = lua_gettop(L) - nargs;
    PushTraceback(L);
    lua_insert(L, fnIndex);
    int rc = CountedPcall(CoreOf(L).get(), L, nargs, nresults, fnIndex);
    if (rc != 0) {
        lua_remove(L, fnIndex);
        ThrowTopError(L);
    }
    lua_remove(L, fnIndex);
}

// Registers the function under a new id for as long as the token lives. Ids start at 1, which
// leaves 0 to mean that nothing was registered.
CallbackToken::CallbackToken(const Function& f) : fn_(f) {
    lua_State* L = fn_.state();
    if (!L) return;
    auto& core = fn_.ref().core();
    id_ = core->nextCallbackId++;
    std::string where = "(unknown)";
    fn_.Push(L);
    lua_Debug ar;
    // The ">" option makes lua_getinfo pop the function pushed above, so the stack is balanced
    // without a pop.
    if (lua_getinfo(L, ">S", &ar)) where = std::string(ar.short_src) + ":" + std::to_string(ar.linedefined);
    core->callbacks[id_] = where;
}

CallbackToken::~CallbackToken() {
    auto& core = fn_.ref().core();
    if (core && id_) core->callbacks.erase(id_);
}

// Nil or a missing argument gives an empty vector, and a string gives its raw bytes.
std::vector<uint8_t> Convert<std::vector<uint8_t>>::Get(lua_State* L, int i) {
    std::vector<uint8_t> out;
    if (lua_isnoneornil(L, i)) return out;
    if (lua_type(L, i) == LUA_TSTRING) {
        size_t n;
        const char* s = lua_tolstring(L, i, &n);
        out.assign(s, s + n);
        return out;
    }
    if (!lua_istable(L, i)) detail::Throw(L, i, "string or byte array");
    // Made absolute because each lua_rawgeti pushes a value: with a top of 4, -1 becomes 4 and
    // keeps naming the table.
    int abs = i > 0 ? i : lua_gettop(L) + i + 1;
    int n = static_cast<int>(lua_objlen(L, abs));
    out.reserve(n);
    for (int k = 1; k <= n; ++k) {
        lua_rawgeti(L, abs, k);
        // Checks the type itself, so a numeric string such as "12" is refused instead of
        // converted.
        if (lua_type(L, -1) != LUA_TNUMBER) {
            lua_pop(L, 1);
            throw ArgError(i, "byte array of numbers", "an element that is not a number");
        }
        double d = lua_tonumber(L, -1);
        lua_pop(L, 1);
        // Written as a negated range so that NaN fails too. A fraction within the range is cut
        // off, 12.7 becoming 12, while 255.5 is refused.
        if (!(d >= 0 && d <= 255)) throw ArgError(i, "bytes 0..255", "an element out of range");
        out.push_back(static_cast<uint8_t>(d));
    }
    return out;
}

Env::Env() : core_(std::make_shared<EnvCore>()) {}

std::shared_ptr<Env> Env::Create() {
    std::shared_ptr<Env> env(new Env());
    lua_State* L = luaL_newstate();
    if (!L) throw std::runtime_error("could not create a Lua state (out of memory)");
    env->core_->L = L;
    env->core_->generation = ++g_generation;
    luaL_openlibs(L);
    // Watching moves here from any earlier environment, so a stop request reaches the newest one.
    // It starts before the classes and hooks below run.
    Interrupt::Watch(L);
    PushTraceback(L);
    env->core_->tracebackRef = luaL_ref(L, LUA_REGISTRYINDEX);
    env->core_->traceback = Traceback;

    // The state holds its own share of the core, placed in a userdata whose __gc runs the
    // destructor. The core therefore lasts until lua_close has run the finalizers.
    auto* slot = static_cast<std::shared_ptr<EnvCore>*>(lua_newuserdata(L, sizeof(std::shared_ptr<EnvCore>)));
    new (slot) std::shared_ptr<EnvCore>(env->core_);
    lua_newtable(L);
    lua_pushcfunction(L, [](lua_State* S) -> int {
        static_cast<std::shared_ptr<EnvCore>*>(lua_touserdata(S, 1))->~shared_ptr();
        return 0;
    });
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, &kCoreKey);
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(L, &kEnvKey);
    lua_pushlightuserdata(L, env.get());
    lua_rawset(L, LUA_REGISTRYINDEX);

    // Modules come only from package.preload and the host's loaders.
    lua_getglobal(L, "package");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "path");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
    lua_getfield(L, -1, "loaders");
    lua_rawgeti(L, -1, 1);  // the preload searcher
    // A fresh loaders table keeps the preload searcher first and puts the host's searcher second;
    // the library's other searchers are dropped.
    lua_newtable(L);
    lua_insert(L, -2);
    lua_rawseti(L, -2, 1);
    lua_pushcfunction(L, Searcher);
    lua_rawseti(L, -2, 2);
    lua_setfield(L, -3, "loaders");
    lua_pop(L, 2);

    lua_register(L, "print", LuaPrint);
    lua_register(L, "ReportHostReferences", ReportHostReferences);

    InstallClasses(L, Registry::Get().classes());
    for (auto& hook : Registry::Get().envHooks()) hook(L);
    // Clears whatever the installers and hooks left, so that the handler lands in slot 1. Only
    // then may running drop to 0, which tells callers that the slot is valid.
    lua_settop(L, 0);
    // The handler stays in the base frame's first slot: calls from the host find it
    // there instead of pushing it each time (see TracebackSlot).
    PushTraceback(L);
    env->core_->running = 0;

    // A weak pointer keeps the provider from prolonging the core's life. It returns an empty text
    // once the environment is dead or when no Lua call is active.
    std::weak_ptr<EnvCore> weak = env->core_;
    engine::Debug::SetStackTraceProvider([weak]() -> std::string {
        auto core = weak.lock();
        if (!core || !core->alive) return {};
        lua_Debug ar;
        if (!lua_getstack(core->L, 0, &ar)) return {};
        luaL_traceback(core->L, core->L, nullptr, 0);
        std::string s = lua_tostring(core->L, -1);
        lua_pop(core->L, 1);
        return s;
    });
    return env;
}

Env::~Env() {
    // Every handle checks that its environment is alive, so closing is safe even
    // while host callbacks made from its functions still exist: they do nothing.
    if (core_->L) {
        core_->alive = false;
        // Stopped before the close, as the profiler and the stop request would otherwise keep
        // using a freed state.
        Interrupt::Unwatch(core_->L);
        lua_close(core_->L);
        core_->L = nullptr;
    }
}

void Env::Dispose() {
    if (!core_->alive) return;
    // Objects the game has dropped but the collector has not freed yet may still
    // hold callbacks; only those something still keeps may refuse the dispose.
    if (!core_->callbacks.empty()) lua_gc(core_->L, LUA_GCCOLLECT, 0);
    if (!core_->callbacks.empty()) {
        std::string list;
        for (auto& [id, where] : core_->callbacks) list += "\n  " + where;
        throw DisposeError("the Lua environment cannot be disposed: " + std::to_string(core_->callbacks.size()) +
                           " host callbacks still reference Lua functions:" + list);
    }
    lua_State* L = core_->L;
    // Cleared before lua_close, so handles released by finalizers during the close already see a
    // dead environment.
    core_->alive = false;
    Interrupt::Unwatch(L);
    lua_close(L);
    core_->L = nullptr;
}

void Env::Abandon() {
    // Handles into it go stale at once; the state itself is closed with the Env.
    core_->alive = false;
}

void Env::GcStep() {
    if (alive()) lua_gc(L(), LUA_GCSTEP, 0);
}
void Env::FullGc() {
    if (alive()) lua_gc(L(), LUA_GCCOLLECT, 0);
}
size_t Env::MemoryBytes() const {
    if (!core_->alive) return 0;
    // Lua reports whole kilobytes and the remaining bytes separately: 3 and 200 make 3272.
    return static_cast<size_t>(lua_gc(L(), LUA_GCCOUNT, 0)) * 1024 + lua_gc(L(), LUA_GCCOUNTB, 0);
}

// Call this before Dispose, which clears the state pointer used here; NewTable and AddNativeModule
// have the same precondition.
Table Env::Globals() const {
    lua_State* L = core_->L;
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    Table t(L, -1);
    lua_pop(L, 1);
    return t;
}

Table Env::NewTable() const {
    lua_State* L = core_->L;
    lua_newtable(L);
    Table t(L, -1);
    lua_pop(L, 1);
    return t;
}

void Env::DoChunk(std::string_view code, const std::string& chunkName, const Table& envTable) {
    if (!alive()) throw LuaError("the Lua environment is gone");
    lua_State* L = core_->L;
    detail::TopGuard g(L);
    if (luaL_loadbuffer(L, code.data(), code.size(), chunkName.c_str()) != 0) {
        std::string msg = lua_tostring(L, -1);
        throw LuaError(msg);
    }
    // Loading only compiles the chunk, so its environment can still be set here. Functions the
    // chunk creates inherit it.
    if (envTable.valid()) {
        envTable.Push(L);
        lua_setfenv(L, -2);
    }
    ProtectedCall(L, 0, 0);
}

void Env::AddLoader(ModuleLoader loader) { loaders_.push_back(std::move(loader)); }

// The preload searcher comes first, so a module added here wins over a host loader that knows the
// same name.
void Env::AddNativeModule(const std::string& name, lua_CFunction open) {
    lua_State* L = core_->L;
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    lua_pushcfunction(L, open);
    lua_setfield(L, -2, name.c_str());
    lua_pop(L, 2);
}

std::vector<std::string> Env::LiveCallbacks() const {
    std::vector<std::string> out;
    for (auto& [id, where] : core_->callbacks) out.push_back(where);
    return out;
}

// Asks the loaders in the order they were added and returns the compiled chunk of the first that
// has the module, without running it. A loader that throws or returns code that does not compile
// ends the search with a Lua error.
int Env::Search(lua_State* L) {
    std::string name = luaL_checkstring(L, 1);
    for (auto& loader : loaders_) {
        // A new copy for each loader, so a name changed by one that then passes does not reach the
        // next.
        std::string n = name;
        std::optional<std::string> bytes;
        std::string err;
        try {
            bytes = loader(n);
        } catch (const std::exception& e) {
            err = e.what();
        }
        if (!err.empty()) return luaL_error(L, "error loading module '%s': %s", name.c_str(), err.c_str());
        if (!bytes) continue;
        // The "@" tells Lua to show the rest as a file name in messages and traces.
        std::string chunkName = "@" + n;
        if (luaL_loadbuffer(L, bytes->data(), bytes->size(), chunkName.c_str()) != 0)
            return luaL_error(L, "error loading module '%s' from '%s':\n\t%s", name.c_str(), n.c_str(), lua_tostring(L, -1));
        return 1;
    }
    // Returning a string instead of a function tells require that nothing was found; it adds the
    // text to its own error message.
    lua_pushfstring(L, "\n\tno host loader found '%s'", name.c_str());
    return 1;
}

}  // namespace lua
