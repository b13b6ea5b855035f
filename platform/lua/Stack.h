#pragma once
// Conversion of host values to and from the Lua stack, and the Lua table and
// function handles. Argument type errors are raised here, once, for every class.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <lua.hpp>

#include "platform/core/Object.h"
#include "platform/lua/Array.h"
#include "platform/lua/ClassInfo.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/Ref.h"

namespace lua {

// The environment core of a state (set up by Env).
const std::shared_ptr<EnvCore>& CoreOf(lua_State* L);
// Lua type name of the value at idx, for messages.
std::string TypeNameAt(lua_State* L, int idx);
// Pushes a host object box; reuses the userdata already made for the same object.
void PushBox(lua_State* L, const ClassInfo* cls, BoxKind kind, void* raw, std::weak_ptr<engine::Object> obj);
// Pushes a box that shares ownership of a host object.
void PushSharedBox(lua_State* L, const ClassInfo* cls, void* raw, std::shared_ptr<void> keep);
// Pushes a copy of a value-kind object.
void* PushValueBox(lua_State* L, const ClassInfo* cls);
// The box at idx, or null when it is no host object.
Box* ToBox(lua_State* L, int idx);
// Calls the function at the top (below nargs arguments) with a traceback handler;
// throws LuaError on failure. Leaves nresults values (LUA_MULTRET allowed).
void ProtectedCall(lua_State* L, int nargs, int nresults);
// Pushes the traceback message handler; returns its stack index.
int PushTraceback(lua_State* L);
// The same, from the handler core keeps (no look-up by key); pushes nothing else.
inline void PushTraceback(lua_State* L, const EnvCore& core) {
    if (core.tracebackRef >= 0) lua_rawgeti(L, LUA_REGISTRYINDEX, core.tracebackRef);
    else PushTraceback(L);
}
// The handler's stack index for a call made now: 1 when the host is on the main
// state's base frame, whose first slot holds it (nothing is pushed), else 0 after
// pushing it at the top.
inline int TracebackSlot(lua_State* L, const EnvCore& core) {
    if (core.running == 0 && L == core.L) return 1;
    PushTraceback(L, core);
    return 0;
}
// Counts a Lua call the host starts on core's state for as long as it runs, so
// TracebackSlot knows the base frame is no longer the current one. Every host
// lua_pcall on an environment's state is counted (CountedPcall below).
class RunningCall {
public:
    explicit RunningCall(EnvCore& core) : core_(core) { ++core_.running; }
    RunningCall(const RunningCall&) = delete;
    RunningCall& operator=(const RunningCall&) = delete;
    ~RunningCall() { --core_.running; }

private:
    EnvCore& core_;
};
// lua_pcall counted as running on core's state (counted nowhere when core is null).
inline int CountedPcall(EnvCore* core, lua_State* L, int nargs, int nresults, int errfunc) {
    if (!core) return lua_pcall(L, nargs, nresults, errfunc);
    RunningCall running(*core);
    return lua_pcall(L, nargs, nresults, errfunc);
}
// Pushes name as a Lua string, interned once per state and kept by core.
inline void PushName(lua_State* L, EnvCore& core, const char* name);
// PushName when the name's slot does not hold it yet.
void PushNewName(lua_State* L, EnvCore::InternedName& slot, const char* name);
// Pops the error message at the top and throws it as LuaError.
[[noreturn]] void ThrowTopError(lua_State* L);

struct Nil {};
inline constexpr Nil nil{};

template <class T, class Enable = void>
struct Convert;

class Table;
class Function;

// What every typed handle to a Lua value offers.
class ValueHandle {
public:
    ValueHandle() = default;
    ValueHandle(lua_State* L, int idx) : ref_(CoreOf(L), L, idx) {}
    bool valid() const { return ref_.valid(); }
    explicit operator bool() const { return valid(); }
    void Push(lua_State* L) const { ref_.Push(L); }
    lua_State* state() const { return ref_.state(); }
    const Ref& ref() const { return ref_; }
    void reset() { ref_.reset(); }

private:
    Ref ref_;
};

// A Lua table held by the host.
class Table : public ValueHandle {
public:
    using ValueHandle::ValueHandle;

    // Field by string key, converted to T (a default T when invalid or missing).
    template <class T> T Get(std::string_view key) const;
    template <class T> T Get(int index) const;
    template <class T> void Set(std::string_view key, const T& value) const;
    template <class T> void Set(int index, const T& value) const;
    // The field as a function handle (invalid when it is no function).
    Function GetFunction(std::string_view key) const;
    // True when the field holds a function.
    bool HasFunction(std::string_view key) const;
    // Calls the function in field name with (this table, args...) when there is one;
    // returns whether it was called. A Lua error throws LuaError.
    template <class... A> bool CallMethodIfExists(const char* name, const A&... args) const;
    void SetMetatable(const Table& mt) const;
    int Length() const;
};

// A Lua function held by the host.
class Function : public ValueHandle {
public:
    using ValueHandle::ValueHandle;

    // Calls with the arguments; a Lua error throws LuaError. A stale handle does nothing.
    template <class... A> void Call(const A&... args) const;
    // Calls and converts the first result.
    template <class R, class... A> R CallR(const A&... args) const;
};

// A host callback made from a Lua function: while alive it keeps its environment
// from being disposed (the dispose reports where the function was defined).
class CallbackToken {
public:
    CallbackToken(const Function& f);
    CallbackToken(const CallbackToken&) = delete;
    CallbackToken& operator=(const CallbackToken&) = delete;
    ~CallbackToken();
    const Function& function() const { return fn_; }

private:
    Function fn_;
    int id_ = 0;
};

namespace detail {
[[noreturn]] void Throw(lua_State* L, int idx, const char* expected);
}  // namespace detail

template <>
struct Convert<bool> {
    static void Push(lua_State* L, bool v) { lua_pushboolean(L, v); }
    static bool Is(lua_State* L, int i) { return lua_isboolean(L, i) || lua_isnoneornil(L, i); }
    static bool Get(lua_State* L, int i) {
        if (!Is(L, i)) detail::Throw(L, i, "boolean");
        return lua_toboolean(L, i) != 0;
    }
};

template <class T>
struct Convert<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static T Get(lua_State* L, int i) {
        if (!Is(L, i)) detail::Throw(L, i, "number");
        double d = std::trunc(lua_tonumber(L, i));
        // Range-checked before the conversion: out-of-range values are errors, not UB.
        if (!(d >= static_cast<double>(std::numeric_limits<T>::min()) &&
              d <= static_cast<double>(std::numeric_limits<T>::max())))
            detail::Throw(L, i, "number in range");
        if constexpr (sizeof(T) == 8) {
            if (d >= 9223372036854775807.0) return std::numeric_limits<T>::max();
        }
        return static_cast<T>(d);
    }
};

template <class T>
struct Convert<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static T Get(lua_State* L, int i) {
        if (!Is(L, i)) detail::Throw(L, i, "number");
        return static_cast<T>(lua_tonumber(L, i));
    }
};

template <class T>
struct Convert<T, std::enable_if_t<std::is_enum_v<T>>> {
    using U = std::underlying_type_t<T>;
    static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(static_cast<U>(v))); }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static T Get(lua_State* L, int i) { return static_cast<T>(Convert<long long>::Get(L, i)); }
};

template <>
struct Convert<std::string> {
    static void Push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING || lua_isnoneornil(L, i); }
    // nil reads as the empty text, as an absent string does for the host.
    static std::string Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return {};
        if (lua_type(L, i) != LUA_TSTRING && lua_type(L, i) != LUA_TNUMBER) detail::Throw(L, i, "string");
        size_t n = 0;
        const char* s = lua_tolstring(L, i, &n);
        return std::string(s, n);
    }
};
template <>
struct Convert<std::string_view> {
    static void Push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
};
template <>
struct Convert<const char*> {
    static void Push(lua_State* L, const char* v) {
        if (v) lua_pushstring(L, v);
        else lua_pushnil(L);
    }
};
template <size_t N>
struct Convert<char[N]> {
    static void Push(lua_State* L, const char* v) { lua_pushstring(L, v); }
};

template <>
struct Convert<Nil> {
    static void Push(lua_State* L, Nil) { lua_pushnil(L); }
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i); }
    static Nil Get(lua_State*, int) { return {}; }
};

template <class T>
struct Convert<std::optional<T>> {
    static void Push(lua_State* L, const std::optional<T>& v) {
        if (v) Convert<T>::Push(L, *v);
        else lua_pushnil(L);
    }
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || Convert<T>::Is(L, i); }
    static std::optional<T> Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return std::nullopt;
        return Convert<T>::Get(L, i);
    }
};

template <>
struct Convert<Table> {
    static void Push(lua_State* L, const Table& t) { t.Push(L); }
    static bool Is(lua_State* L, int i) { return lua_istable(L, i) || lua_isnoneornil(L, i); }
    static Table Get(lua_State* L, int i) {
        if (!Is(L, i)) detail::Throw(L, i, "table");
        return lua_isnoneornil(L, i) ? Table() : Table(L, i);
    }
};

template <>
struct Convert<Function> {
    static void Push(lua_State* L, const Function& f) { f.Push(L); }
    static bool Is(lua_State* L, int i) { return lua_isfunction(L, i) || lua_isnoneornil(L, i); }
    static Function Get(lua_State* L, int i) {
        if (!Is(L, i)) detail::Throw(L, i, "function");
        return lua_isnoneornil(L, i) ? Function() : Function(L, i);
    }
};

// Bytes: a Lua string, or an array of integers 0..255.
template <>
struct Convert<std::vector<uint8_t>> {
    static void Push(lua_State* L, const std::vector<uint8_t>& v) {
        lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
    }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING || lua_istable(L, i) || lua_isnoneornil(L, i); }
    static std::vector<uint8_t> Get(lua_State* L, int i);
};

// ---- host arrays and lists (Arrays.md): array objects out, array objects or tables in

// An array object's source over a container (std::vector or std::array): in place over
// storage that lives elsewhere (checked against its engine-object owner when it has
// one), or over a copy of its own.
template <class C>
class ContainerArray : public ArraySource {
public:
    using E = typename C::value_type;
    explicit ContainerArray(C* storage) : c_(storage) {}
    ContainerArray(C* storage, std::weak_ptr<const engine::Object> owner) : c_(storage), owner_(std::move(owner)), owned_(true) {}
    static std::shared_ptr<ContainerArray> Copy(C copy) { return Shared(std::make_shared<C>(std::move(copy))); }
    // Over a shared container (a list held by reference), which it keeps alive.
    static std::shared_ptr<ContainerArray> Shared(std::shared_ptr<C> storage) {
        auto a = std::make_shared<ContainerArray>(storage.get());
        a->keep_ = std::move(storage);
        return a;
    }
    size_t length() const override { return Alive() ? c_->size() : 0; }
    void PushElement(lua_State* L, size_t i) const override {
        const C& c = *c_;
        Convert<E>::Push(L, c[i]);
    }
    void StoreElement(lua_State* L, size_t i, int idx) override { (*c_)[i] = Convert<E>::Get(L, idx); }
    const void* storage() const override { return c_; }

private:
    bool Alive() const {
        if (!owned_) return true;
        auto o = owner_.lock();
        return o && !o->IsDestroyed();
    }
    C* c_;
    std::weak_ptr<const engine::Object> owner_;  // the engine object holding the storage
    bool owned_ = false;                         // storage belongs to owner_
    std::shared_ptr<C> keep_;                    // the storage, when the array shares it
};

namespace detail {
template <class C> struct HostArray : std::false_type {};
template <class T, class A> struct HostArray<std::vector<T, A>> : std::bool_constant<!std::is_same_v<T, uint8_t>> {};
template <class T, size_t N> struct HostArray<std::array<T, N>> : std::true_type {};

// The elements of an array object or of a sequence table (1 .. n) at i.
template <class T>
std::vector<T> ElementsAt(lua_State* L, int i) {
    std::vector<T> out;
    int abs = i > 0 ? i : lua_gettop(L) + i + 1;
    if (ArraySource* a = ToArray(L, abs)) {
        size_t n = a->length();
        out.reserve(n);
        for (size_t k = 0; k < n; ++k) {
            a->PushElement(L, k);
            out.push_back(Convert<T>::Get(L, lua_gettop(L)));
            lua_pop(L, 1);
        }
        return out;
    }
    if (!lua_istable(L, abs)) Throw(L, abs, "array or table");
    int n = static_cast<int>(lua_objlen(L, abs));
    out.reserve(n);
    for (int k = 1; k <= n; ++k) {
        lua_rawgeti(L, abs, k);
        out.push_back(Convert<T>::Get(L, lua_gettop(L)));
        lua_pop(L, 1);
    }
    return out;
}
}  // namespace detail

// True for the containers Lua sees as array objects.
template <class C>
inline constexpr bool kIsHostArray = detail::HostArray<C>::value;

template <>
struct Convert<ArrayRef> {
    static void Push(lua_State* L, const ArrayRef& a) { PushArray(L, a.source); }
};

template <class T>
struct Convert<std::vector<T>, std::enable_if_t<!std::is_same_v<T, uint8_t>>> {
    static void Push(lua_State* L, const std::vector<T>& v) { PushArray(L, ContainerArray<std::vector<T>>::Copy(v)); }
    static bool Is(lua_State* L, int i) { return lua_istable(L, i) || lua_isnoneornil(L, i) || ToArray(L, i); }
    static std::vector<T> Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return {};
        return detail::ElementsAt<T>(L, i);
    }
};

// A list held by reference (null while absent): nil, or an array object over the list.
template <class C>
struct Convert<std::shared_ptr<C>, std::enable_if_t<kIsHostArray<C>>> {
    static void Push(lua_State* L, const std::shared_ptr<C>& p) {
        if (!p) { lua_pushnil(L); return; }
        PushArray(L, ContainerArray<C>::Shared(p));
    }
    static bool Is(lua_State* L, int i) { return Convert<C>::Is(L, i); }
    static std::shared_ptr<C> Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return nullptr;
        return std::make_shared<C>(Convert<C>::Get(L, i));
    }
};

// A fixed-size array: Lua must hand over exactly N elements.
template <class T, size_t N>
struct Convert<std::array<T, N>> {
    static void Push(lua_State* L, const std::array<T, N>& v) { PushArray(L, ContainerArray<std::array<T, N>>::Copy(v)); }
    static bool Is(lua_State* L, int i) { return lua_istable(L, i) || ToArray(L, i); }
    static std::array<T, N> Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) detail::Throw(L, i, ("array of Length " + std::to_string(N)).c_str());
        std::vector<T> v = detail::ElementsAt<T>(L, i);
        if (v.size() != N) throw ArgError(i, "array of Length " + std::to_string(N), "Length " + std::to_string(v.size()));
        std::array<T, N> out{};
        for (size_t k = 0; k < N; ++k) out[k] = std::move(v[k]);
        return out;
    }
};

template <class T>
struct Convert<std::map<std::string, T>> {
    static void Push(lua_State* L, const std::map<std::string, T>& m) {
        lua_createtable(L, 0, static_cast<int>(m.size()));
        for (auto& [k, v] : m) {
            lua_pushlstring(L, k.data(), k.size());
            Convert<T>::Push(L, v);
            lua_rawset(L, -3);
        }
    }
    static bool Is(lua_State* L, int i) { return lua_istable(L, i) || lua_isnoneornil(L, i); }
    static std::map<std::string, T> Get(lua_State* L, int i) {
        std::map<std::string, T> out;
        if (lua_isnoneornil(L, i)) return out;
        if (!lua_istable(L, i)) detail::Throw(L, i, "table");
        int abs = i > 0 ? i : lua_gettop(L) + i + 1;
        lua_pushnil(L);
        while (lua_next(L, abs)) {
            if (lua_type(L, -2) == LUA_TSTRING) {
                size_t n;
                const char* k = lua_tolstring(L, -2, &n);
                out.emplace(std::string(k, n), Convert<T>::Get(L, lua_gettop(L)));
            }
            lua_pop(L, 1);
        }
        return out;
    }
};

// Host objects by pointer: engine objects by handle (nil once destroyed), other
// exposed classes by address (singletons and objects that outlive the environment).
template <class T>
struct Convert<T*, std::enable_if_t<std::is_class_v<T>>> {
    using B = std::remove_const_t<T>;
    static void Push(lua_State* L, T* p) {
        if (!p) { lua_pushnil(L); return; }
        if constexpr (std::is_base_of_v<engine::Object, B>) {
            auto* o = static_cast<engine::Object*>(const_cast<B*>(p));
            if (o->IsDestroyed()) { lua_pushnil(L); return; }
            const ClassInfo* cls = ClassTable::Get().Find(typeid(*o));
            if (!cls) cls = &ClassOf<B>();
            PushBox(L, cls, BoxKind::Object, o, o->weak_from_this());
        } else {
            PushBox(L, &ClassOf<B>(), BoxKind::Raw, const_cast<B*>(p), {});
        }
    }
    static bool Is(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return true;
        Box* b = ToBox(L, i);
        if (!b) return false;
        if constexpr (std::is_base_of_v<engine::Object, B>) {
            auto s = b->obj.lock();
            return !s || dynamic_cast<B*>(s.get()) != nullptr;
        } else {
            return b->cls->IsA(&ClassOf<B>());
        }
    }
    static T* Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return nullptr;
        Box* b = ToBox(L, i);
        if (!b) detail::Throw(L, i, ClassOf<B>().fullName.c_str());
        if constexpr (std::is_base_of_v<engine::Object, B>) {
            auto s = b->obj.lock();
            if (!s || s->IsDestroyed()) return nullptr;
            auto* t = dynamic_cast<B*>(s.get());
            if (!t) detail::Throw(L, i, ClassOf<B>().fullName.c_str());
            return t;
        } else {
            if (!b->cls->IsA(&ClassOf<B>())) detail::Throw(L, i, ClassOf<B>().fullName.c_str());
            return static_cast<B*>(b->raw);
        }
    }
};

template <class T>
struct Convert<engine::Handle<T>> {
    static void Push(lua_State* L, const engine::Handle<T>& h) { Convert<T*>::Push(L, h.get()); }
    static bool Is(lua_State* L, int i) { return Convert<T*>::Is(L, i); }
    static engine::Handle<T> Get(lua_State* L, int i) { return engine::Handle<T>(Convert<T*>::Get(L, i)); }
};

// Value types registered with Registry::Value (vectors, colours): copied in and out.
template <class T>
struct ValueConvert {
    static void Push(lua_State* L, const T& v) {
        void* mem = PushValueBox(L, &ClassOf<T>());
        new (mem) T(v);
    }
    static bool Is(lua_State* L, int i) {
        Box* b = ToBox(L, i);
        return b && b->cls == &ClassOf<T>();
    }
    static T Get(lua_State* L, int i) {
        Box* b = ToBox(L, i);
        if (!b || b->cls != &ClassOf<T>()) detail::Throw(L, i, ClassOf<T>().fullName.c_str());
        return *static_cast<T*>(b->raw);
    }
};

// Shared host objects (operations, requests): Lua keeps them alive while it holds them.
// Engine objects stay engine objects whichever way they reach Lua (one box per object,
// by its most derived class), so a texture handed out shared and one met by pointer
// convert alike.
template <class T>
struct Convert<std::shared_ptr<T>, std::enable_if_t<std::is_class_v<T> && !kIsHostArray<T>>> {
    static constexpr bool kObject = std::is_base_of_v<engine::Object, std::remove_const_t<T>>;
    static void Push(lua_State* L, const std::shared_ptr<T>& p) {
        if (!p) { lua_pushnil(L); return; }
        if constexpr (kObject) {
            Convert<T*>::Push(L, p.get());
            if (Box* b = ToBox(L, -1); b && !b->keep) b->keep = p;
        } else {
            PushSharedBox(L, &ClassOf<T>(), p.get(), p);
        }
    }
    static bool Is(lua_State* L, int i) {
        if constexpr (kObject) return Convert<T*>::Is(L, i);
        else return lua_isnoneornil(L, i) || (ToBox(L, i) && ToBox(L, i)->cls->IsA(&ClassOf<T>()));
    }
    static std::shared_ptr<T> Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return nullptr;
        if constexpr (kObject) {
            T* p = Convert<T*>::Get(L, i);
            if (!p) return nullptr;
            auto owner = static_cast<const engine::Object*>(p)->weak_from_this().lock();
            return owner ? std::shared_ptr<T>(owner, p) : nullptr;
        } else {
            Box* b = ToBox(L, i);
            if (!b || !b->keep || !b->cls->IsA(&ClassOf<T>())) detail::Throw(L, i, ClassOf<T>().fullName.c_str());
            return std::shared_ptr<T>(b->keep, static_cast<T*>(b->raw));
        }
    }
};

// Lua function -> host callback. A nil argument gives an empty std::function.
template <class R, class... A>
struct Convert<std::function<R(A...)>> {
    static bool Is(lua_State* L, int i) { return lua_isfunction(L, i) || lua_isnoneornil(L, i); }
    static std::function<R(A...)> Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return {};
        if (!lua_isfunction(L, i)) detail::Throw(L, i, "function");
        auto token = std::make_shared<CallbackToken>(Function(L, i));
        return [token](A... args) -> R {
            if constexpr (std::is_void_v<R>) token->function().Call(args...);
            else return token->function().template CallR<R>(args...);
        };
    }
    static void Push(lua_State* L, const std::function<R(A...)>& f);
};

// ---- templates of Table and Function

namespace detail {
template <class T>
void PushArg(lua_State* L, const T& v) {
    if constexpr (std::is_array_v<T>) lua_pushstring(L, v);
    else Convert<std::decay_t<T>>::Push(L, v);
}
// A stack guard that restores the top on scope exit.
struct TopGuard {
    lua_State* L;
    int top;
    explicit TopGuard(lua_State* l) : L(l), top(lua_gettop(l)) {}
    ~TopGuard() { lua_settop(L, top); }
};
}  // namespace detail

template <class T>
T Table::Get(std::string_view key) const {
    lua_State* L = state();
    if (!L) return T{};
    detail::TopGuard g(L);
    Push(L);
    lua_pushlstring(L, key.data(), key.size());
    lua_gettable(L, -2);
    return Convert<T>::Get(L, lua_gettop(L));
}

template <class T>
T Table::Get(int index) const {
    lua_State* L = state();
    if (!L) return T{};
    detail::TopGuard g(L);
    Push(L);
    lua_rawgeti(L, -1, index);
    return Convert<T>::Get(L, lua_gettop(L));
}

template <class T>
void Table::Set(std::string_view key, const T& value) const {
    lua_State* L = state();
    if (!L) return;
    detail::TopGuard g(L);
    Push(L);
    lua_pushlstring(L, key.data(), key.size());
    detail::PushArg(L, value);
    lua_settable(L, -3);
}

template <class T>
void Table::Set(int index, const T& value) const {
    lua_State* L = state();
    if (!L) return;
    detail::TopGuard g(L);
    Push(L);
    detail::PushArg(L, value);
    lua_rawseti(L, -2, index);
}

inline void PushName(lua_State* L, EnvCore& core, const char* name) {
    // Names are mostly string literals, so the address picks the slot; the text is
    // compared too, since a caller's buffer may be reused for another name. For a
    // literal the length is a constant and the comparison a few loads.
    const auto bits = reinterpret_cast<uintptr_t>(name);
    EnvCore::InternedName& slot = core.names[((bits >> 3) * 0x9E3779B97F4A7C15ull) >> 58];
    const size_t length = std::char_traits<char>::length(name);
    if (slot.key == name && slot.text.size() == length && std::memcmp(slot.text.data(), name, length) == 0)
        lua_rawgeti(L, LUA_REGISTRYINDEX, slot.ref);
    else
        PushNewName(L, slot, name);
}

template <class... A>
bool Table::CallMethodIfExists(const char* name, const A&... args) const {
    const Ref& self = ref();
    if (!self.valid()) return false;
    EnvCore& core = *self.core();
    lua_State* L = core.L;
    constexpr int nargs = static_cast<int>(sizeof...(A));
    // Stack from here: the handler when it had to be pushed, table, method, table, args.
    const int slot = TracebackSlot(L, core);
    const int pushed = slot ? 0 : 1;
    lua_rawgeti(L, LUA_REGISTRYINDEX, self.id());
    // Looked up at every call: the game may replace its methods.
    PushName(L, core, name);
    lua_gettable(L, -2);
    if (lua_type(L, -1) != LUA_TFUNCTION) {
        lua_pop(L, 2 + pushed);
        return false;
    }
    lua_pushvalue(L, -2);
    if constexpr (nargs > 0) {
        const int top = lua_gettop(L);
        try {
            (detail::PushArg(L, args), ...);
        } catch (...) {
            lua_settop(L, top - 3 - pushed);
            throw;
        }
    }
    if (CountedPcall(&core, L, 1 + nargs, 0, slot ? slot : -(4 + nargs)) != 0) {
        lua_replace(L, -(2 + pushed));  // the message in the lowest slot of the call
        lua_pop(L, pushed);
        ThrowTopError(L);
    }
    lua_pop(L, 1 + pushed);
    return true;
}

template <class... A>
void Function::Call(const A&... args) const {
    lua_State* L = state();
    if (!L) return;
    EnvCore& core = *ref().core();
    detail::TopGuard g(L);
    const int slot = TracebackSlot(L, core);
    const int handler = slot ? slot : g.top + 1;
    Push(L);
    (detail::PushArg(L, args), ...);
    if (CountedPcall(&core, L, static_cast<int>(sizeof...(A)), 0, handler) != 0) ThrowTopError(L);
}

template <class R, class... A>
R Function::CallR(const A&... args) const {
    lua_State* L = state();
    if (!L) return R{};
    EnvCore& core = *ref().core();
    detail::TopGuard g(L);
    const int slot = TracebackSlot(L, core);
    const int handler = slot ? slot : g.top + 1;
    Push(L);
    (detail::PushArg(L, args), ...);
    if (CountedPcall(&core, L, static_cast<int>(sizeof...(A)), 1, handler) != 0) ThrowTopError(L);
    return Convert<R>::Get(L, lua_gettop(L));
}

}  // namespace lua
