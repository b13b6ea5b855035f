// Host objects in Lua userdata: boxes, their metatables and the call thunk.
#include <cstdio>
#include <cstring>

#include "platform/lua/Registry.h"

namespace lua {

namespace {
// Only the addresses of these two variables matter: as light userdata they make registry keys that
// no other code can hit by accident.
char kMetatablesKey;  // registry[&key] = { [cls] = metatable }
char kCacheKey;       // registry[&key] = weak { [address] = userdata }

// Leaves nil on the stack for a class not installed in this environment; NewBox turns that into an
// error.
void PushMetatable(lua_State* L, const ClassInfo* cls) {
    lua_pushlightuserdata(L, &kMetatablesKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(cls));
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

Box* NewBox(lua_State* L, const ClassInfo* cls, size_t extra) {
    // Rounds the header up to a multiple of 16, so that a value placed behind it is aligned: a
    // size of 72 would give 80. PushValueBox repeats this sum to find the value, and the two must
    // agree.
    size_t header = (sizeof(Box) + 15) & ~size_t(15);
    void* mem = lua_newuserdata(L, header + extra);
    // Starts with empty members, which BoxGc can destroy without effect if the caller never fills
    // them in.
    Box* b = new (mem) Box{cls, BoxKind::Raw, nullptr, {}, {}};
    PushMetatable(L, cls);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        luaL_error(L, "class %s is not exposed in this environment", cls->fullName.c_str());
    }
    lua_setmetatable(L, -2);
    return b;
}
}  // namespace

// Recognises the boxes made here by a flag in their metatable, and returns null for other
// userdata, array objects included. The raw read keeps metamethods from running.
Box* ToBox(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TUSERDATA) return nullptr;
    if (!lua_getmetatable(L, idx)) return nullptr;
    lua_pushliteral(L, "__corvina");
    lua_rawget(L, -2);
    bool ours = lua_toboolean(L, -1);
    // Removes the flag and the metatable, leaving the stack as it was.
    lua_pop(L, 2);
    return ours ? static_cast<Box*>(lua_touserdata(L, idx)) : nullptr;
}

void PushBox(lua_State* L, const ClassInfo* cls, BoxKind kind, void* raw, std::weak_ptr<engine::Object> obj) {
    // One userdata per live object, so identity and table keys hold in Lua.
    lua_pushlightuserdata(L, &kCacheKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(L, raw);
    lua_rawget(L, -2);
    if (Box* b = ToBox(L, -1)) {
        // A new object may occupy the address of a dead one. For engine objects the weak pointer
        // must therefore still lead to this address, or the old box would be handed out for the
        // new object.
        bool same = kind == BoxKind::Object ? (b->kind == BoxKind::Object && b->obj.lock().get() == raw) : b->raw == raw;
        // The class must match too, since one address can be pushed under different classes, for
        // example as an object and as its first member.
        if (same && b->cls == cls) {
            lua_remove(L, -2);
            return;
        }
    }
    lua_pop(L, 1);
    Box* b = NewBox(L, cls, 0);
    b->kind = kind;
    b->raw = raw;
    b->obj = std::move(obj);
    lua_pushlightuserdata(L, raw);
    lua_pushvalue(L, -2);
    // Replaces a stale entry under this address. A script that still holds the old box keeps it,
    // and only later pushes get the new one.
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

// Every call makes a new userdata, as these boxes bypass the cache; they still compare equal in
// BoxEq through their address. The box shares ownership through keep until it is collected.
void PushSharedBox(lua_State* L, const ClassInfo* cls, void* raw, std::shared_ptr<void> keep) {
    Box* b = NewBox(L, cls, 0);
    b->kind = BoxKind::Raw;
    b->raw = raw;
    b->keep = std::move(keep);
}

// Returns raw memory of valueSize bytes inside the userdata. The caller must construct the value
// there before the box can be collected, because BoxGc runs destroyValue on it.
void* PushValueBox(lua_State* L, const ClassInfo* cls) {
    size_t header = (sizeof(Box) + 15) & ~size_t(15);
    Box* b = NewBox(L, cls, cls->valueSize);
    b->kind = BoxKind::Value;
    b->raw = reinterpret_cast<char*>(b) + header;
    return b->raw;
}

// Names a value for error messages: the class of a box, "array" for an array object, otherwise
// Lua's own type name.
std::string TypeNameAt(lua_State* L, int idx) {
    if (Box* b = ToBox(L, idx)) return b->cls->fullName;
    if (ToArray(L, idx)) return "array";
    return lua_typename(L, lua_type(L, idx));
}

namespace detail {

[[noreturn]] void Throw(lua_State* L, int idx, const char* expected) {
    throw ArgError(idx, expected, TypeNameAt(L, idx));
}

// Every bound call from Lua enters here. The first upvalue is the overload set, which has to live
// as long as the closures that point to it. C++ exceptions end in this function and leave it as
// Lua errors, so they do not pass through Lua's own frames.
int Thunk(lua_State* L) {
    auto* set = static_cast<OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1)));
    const int first = set->instance ? 2 : 1;
    std::string err;
    try {
        // A single overload is invoked without asking Matches, so a bad argument gives the exact
        // conversion error. With several, the first match wins, which makes the order of
        // registration significant.
        const Callable* pick = set->overloads.front().get();
        if (set->overloads.size() > 1) {
            pick = nullptr;
            for (auto& o : set->overloads)
                if (o->Matches(L, first)) { pick = o.get(); break; }
            if (!pick) throw ArgError("no overload takes these arguments");
        }
        return pick->Invoke(L, first);
    } catch (const ArgError& e) {
        // A positive index ties the error to a stack position. In c:Add('one', 2) the string sits
        // at position 2 and is reported as argument #1.
        if (e.index > 0) {
            // Lua counts self as argument #1 in obj:Method(...); report the method's own position.
            int n = set->instance ? e.index - 1 : e.index;
            err = set->qualifiedName + ": argument #" + std::to_string(n) + " expected " + e.expected + ", got " + e.got;
        } else {
            err = set->qualifiedName + ": " + e.what();
        }
    } catch (const LuaError& e) {
        err = e.what();
    } catch (const std::exception& e) {
        err = set->qualifiedName + ": " + e.what();
    }
    // Raised outside the handlers, once the exception has been dealt with.
    lua_pushlstring(L, err.data(), err.size());
    return lua_error(L);
}

}  // namespace detail

namespace {

int InstanceIndex(lua_State* L) {
    // upvalue 1: class info; upvalue 2: methods table
    auto* cls = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    lua_pushvalue(L, 2);
    // Methods are looked up before properties, so a method hides a property of the same name. The
    // table already contains the inherited methods.
    lua_rawget(L, lua_upvalueindex(2));
    if (!lua_isnil(L, -1)) return 1;
    lua_pop(L, 1);
    if (lua_type(L, 2) != LUA_TSTRING) return 0;
    const OverloadSet* g = cls->FindGetter(lua_tostring(L, 2));
    if (!g) return 0;
    // The getter's thunk expects self alone at position 1, so the key is dropped and the closure
    // slipped in beneath self for the call.
    lua_settop(L, 1);  // self only
    lua_pushlightuserdata(L, const_cast<OverloadSet*>(g));
    lua_pushcclosure(L, detail::Thunk, 1);
    lua_insert(L, 1);
    lua_call(L, 1, 1);
    return 1;
}

int InstanceNewIndex(lua_State* L) {
    auto* cls = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
    const OverloadSet* s = key ? cls->FindSetter(key) : nullptr;
    // An unknown or read-only member raises an error, so a misspelt assignment does not pass
    // unnoticed.
    if (!s) return luaL_error(L, "%s has no writable member '%s'", cls->fullName.c_str(), key ? key : "?");
    // Without the key the value moves to position 2, where the setter's thunk looks for its first
    // argument.
    lua_remove(L, 2);  // self, value
    lua_pushlightuserdata(L, const_cast<OverloadSet*>(s));
    lua_pushcclosure(L, detail::Thunk, 1);
    lua_insert(L, 1);
    lua_call(L, 2, 0);
    return 0;
}

int BoxGc(lua_State* L) {
    auto* b = static_cast<Box*>(lua_touserdata(L, 1));
    // The value lies inside the userdata, so it has to be destroyed before the box whose class
    // information is needed for it.
    if (b->kind == BoxKind::Value && b->cls->destroyValue) b->cls->destroyValue(b->raw);
    if (auto* core = static_cast<EnvCore*>(lua_touserdata(L, lua_upvalueindex(1))); core && b->keep) {
        // This may drop the last owner, whose teardown may call into Lua from this
        // collector frame rather than the base frame.
        RunningCall running(*core);
        // Destroyed inside this scope, so that running still covers any teardown the release of
        // keep sets off.
        b->~Box();
        return 0;
    }
    b->~Box();
    return 0;
}

// Gives the address that stands for the object, or null once an engine object is gone.
const void* Identity(Box* b) {
    if (b->kind == BoxKind::Object) return b->obj.lock().get();
    return b->raw;
}

int BoxEq(lua_State* L) {
    Box* a = ToBox(L, 1);
    Box* b = ToBox(L, 2);
    if (!a || !b) { lua_pushboolean(L, 0); return 1; }
    // Values have no shared identity, so they compare by content. Testing the class first ensures
    // that both blocks have the same size.
    if (a->kind == BoxKind::Value || b->kind == BoxKind::Value) {
        lua_pushboolean(L, a->cls == b->cls && std::memcmp(a->raw, b->raw, a->cls->valueSize) == 0);
    } else {
        lua_pushboolean(L, Identity(a) == Identity(b));
    }
    return 1;
}

int BoxToString(lua_State* L) {
    Box* b = ToBox(L, 1);
    char buf[64];
    std::snprintf(buf, sizeof buf, ": %p", b ? Identity(b) : nullptr);
    std::string s = (b ? b->cls->fullName : std::string("?")) + buf;
    // The address is already null by now, and the suffix tells the reader why.
    if (b && b->kind == BoxKind::Object && b->obj.expired()) s += " (destroyed)";
    lua_pushlstring(L, s.data(), s.size());
    return 1;
}

int StaticIndex(lua_State* L) {
    auto* cls = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    // Lua comes here only when the class table itself lacks the key, so static functions and a
    // script's own fields are found without this call.
    if (lua_type(L, 2) != LUA_TSTRING) return 0;
    auto it = cls->staticGetters.find(lua_tostring(L, 2));
    if (it == cls->staticGetters.end()) return 0;
    // A static getter takes no arguments, so the class table and the key must be gone before its
    // thunk runs.
    lua_settop(L, 0);
    lua_pushlightuserdata(L, it->second.get());
    lua_pushcclosure(L, detail::Thunk, 1);
    lua_call(L, 0, 1);
    return 1;
}

int StaticNewIndex(lua_State* L) {
    auto* cls = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
    auto it = key ? cls->staticSetters.find(key) : cls->staticSetters.end();
    if (it == cls->staticSetters.end()) {
        // A name with a getter but no setter is refused; storing it raw would hide the property
        // behind a plain field.
        if (key && cls->staticGetters.count(key)) return luaL_error(L, "%s.%s is read-only", cls->fullName.c_str(), key);
        // Raw, because an ordinary assignment would lead straight back into this function.
        lua_rawset(L, 1);  // a script's own field on the class table
        return 0;
    }
    lua_pushlightuserdata(L, it->second.get());
    lua_pushcclosure(L, detail::Thunk, 1);
    lua_pushvalue(L, 3);
    lua_call(L, 1, 0);
    return 0;
}

// globals["A"]["B"]... creating tables on the way; leaves the last table on the stack.
void PushPath(lua_State* L, const std::string& fullName) {
    // Each round replaces the parent on the stack with its child, so "Test.Ns.Counter" walks
    // through Test and Ns and ends with only Counter's table added.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    size_t start = 0;
    while (start <= fullName.size()) {
        size_t dot = fullName.find('.', start);
        std::string part = fullName.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        lua_pushlstring(L, part.data(), part.size());
        lua_rawget(L, -2);
        // Existing tables are reused, so a class and an enum nested under its name can be
        // installed in either order.
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, part.data(), part.size());
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        }
        lua_remove(L, -2);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
}

void AddMethods(lua_State* L, const ClassInfo* cls, int methodsIdx) {
    // The base goes first, so that a derived method of the same name overwrites the inherited one.
    // The index must be absolute, as values are pushed before it is used.
    if (cls->base) AddMethods(L, cls->base, methodsIdx);
    for (auto& [name, set] : cls->methods) {
        lua_pushlstring(L, name.data(), name.size());
        lua_pushlightuserdata(L, set.get());
        lua_pushcclosure(L, detail::Thunk, 1);
        lua_rawset(L, methodsIdx);
    }
}

}  // namespace

// Installs every exposed class into L (called once per new environment).
void InstallClasses(lua_State* L, const std::vector<ClassInfo*>& classes) {
    EnvCore* core = CoreOf(L).get();
    lua_pushlightuserdata(L, &kMetatablesKey);
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(L, &kCacheKey);
    lua_newtable(L);
    lua_newtable(L);
    // Weak values let a box be collected although the cache lists it; otherwise each object ever
    // pushed would keep its box.
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);

    for (ClassInfo* cls : classes) {
        PushPath(L, cls->fullName);
        int classTable = lua_gettop(L);
        // An enum becomes a plain table of numbers and needs neither statics nor an instance
        // metatable.
        if (cls->isEnum) {
            for (auto& [n, v] : cls->enumValues) {
                lua_pushnumber(L, static_cast<lua_Number>(v));
                lua_setfield(L, classTable, n.c_str());
            }
            lua_pop(L, 1);
            continue;
        }
        lua_pushlightuserdata(L, cls);
        lua_setfield(L, classTable, "__class");
        for (auto& [name, set] : cls->statics) {
            lua_pushlstring(L, name.data(), name.size());
            lua_pushlightuserdata(L, set.get());
            lua_pushcclosure(L, detail::Thunk, 1);
            lua_rawset(L, classTable);
        }
        // Attached after the class table is filled, because lua_setfield respects metamethods and
        // would send __class through StaticNewIndex.
        lua_newtable(L);  // class table's metatable: static properties
        lua_pushlightuserdata(L, cls);
        lua_pushcclosure(L, StaticIndex, 1);
        lua_setfield(L, -2, "__index");
        lua_pushlightuserdata(L, cls);
        lua_pushcclosure(L, StaticNewIndex, 1);
        lua_setfield(L, -2, "__newindex");
        lua_setmetatable(L, classTable);

        // Instance metatable.
        lua_pushlightuserdata(L, &kMetatablesKey);
        lua_rawget(L, LUA_REGISTRYINDEX);
        // The class pointer waits on the stack as the key while the metatable is built above it;
        // the final lua_rawset stores the pair where PushMetatable looks.
        lua_pushlightuserdata(L, cls);
        lua_newtable(L);
        int mt = lua_gettop(L);
        lua_pushboolean(L, 1);
        lua_setfield(L, mt, "__corvina");
        lua_pushstring(L, cls->fullName.c_str());
        lua_setfield(L, mt, "__name");
        lua_pushlightuserdata(L, cls);
        // One flat table per class becomes the second upvalue of InstanceIndex, so finding an
        // inherited method takes a single lookup.
        lua_newtable(L);
        AddMethods(L, cls, lua_gettop(L));
        lua_pushcclosure(L, InstanceIndex, 2);
        lua_setfield(L, mt, "__index");
        lua_pushlightuserdata(L, cls);
        lua_pushcclosure(L, InstanceNewIndex, 1);
        lua_setfield(L, mt, "__newindex");
        lua_pushlightuserdata(L, core);  // outlives the state: the environment closes it
        lua_pushcclosure(L, BoxGc, 1);
        lua_setfield(L, mt, "__gc");
        lua_pushcfunction(L, BoxEq);
        lua_setfield(L, mt, "__eq");
        lua_pushcfunction(L, BoxToString);
        lua_setfield(L, mt, "__tostring");
        lua_rawset(L, -3);
        lua_pop(L, 2);  // metatables registry, class table
    }
}

}  // namespace lua
