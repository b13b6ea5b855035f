#pragma once
// Class exposure by full name, written as a table beside each class:
//   r.Class<HttpClient>("Corvina.NetworkEx.HttpClient")
//       .Static("Me", &HttpClient::Me)
//       .Method("Request", &HttpClient::Request, lua::Defaults{lua::nil, lua::nil, 5, 2});
#include <array>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/lua/ClassInfo.h"
#include "platform/lua/EngineTypes.h"
#include "platform/lua/Stack.h"

namespace lua {

// Defaults for trailing parameters, pushed in place of missing Lua arguments.
struct Defaults {
    using Value = std::variant<Nil, bool, double, std::string>;
    std::vector<Value> values;
    Defaults() = default;
    template <class... V>
    Defaults(V... v) { (values.push_back(ToValue(v)), ...); }

private:
    static Value ToValue(Nil) { return Nil{}; }
    static Value ToValue(bool b) { return b; }
    static Value ToValue(const char* s) { return std::string(s); }
    static Value ToValue(std::string s) { return s; }
    template <class N, class = std::enable_if_t<std::is_arithmetic_v<N>>>
    static Value ToValue(N n) { return static_cast<double>(n); }
};

namespace detail {

template <class F> struct Traits;
template <class R, class... A> struct Traits<R (*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
    static constexpr bool member = false;
};
template <class R, class C, class... A> struct Traits<R (C::*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
    using Self = C;
    static constexpr bool member = true;
};
template <class R, class C, class... A> struct Traits<R (C::*)(A...) const> : Traits<R (C::*)(A...)> {};
template <class R, class C, class... A> struct Traits<R (C::*)(A...) noexcept> : Traits<R (C::*)(A...)> {};
template <class R, class C, class... A> struct Traits<R (C::*)(A...) const noexcept> : Traits<R (C::*)(A...)> {};
template <class R, class... A> struct Traits<R (*)(A...) noexcept> : Traits<R (*)(A...)> {};
// Lambdas and other callables: the signature of operator().
template <class F> struct LambdaTraits : LambdaTraits<decltype(&F::operator())> {};
template <class R, class C, class... A> struct LambdaTraits<R (C::*)(A...) const> {
    using Ret = R;
    using Args = std::tuple<A...>;
    static constexpr bool member = false;
};
template <class R, class C, class... A> struct LambdaTraits<R (C::*)(A...)> : LambdaTraits<R (C::*)(A...) const> {};

template <class F>
using TraitsOf = std::conditional_t<std::is_pointer_v<F> || std::is_member_function_pointer_v<F>, Traits<F>, LambdaTraits<F>>;

template <class T> using Bare = std::remove_cv_t<std::remove_reference_t<T>>;

template <class T>
bool ArgIs(lua_State* L, int i) {
    if constexpr (requires { Convert<Bare<T>>::Is(L, i); }) {
        return Convert<Bare<T>>::Is(L, i);
    } else {
        (void)L;
        (void)i;
        return true;
    }
}
template <class T>
Bare<T> ArgGet(lua_State* L, int i) {
    return Convert<Bare<T>>::Get(L, i);
}
template <class R>
int PushResult(lua_State* L, R&& r) {
    using B = Bare<R>;
    if constexpr (std::is_lvalue_reference_v<R> && std::is_class_v<B> &&
                  !requires(const B& b) { Convert<B>::Push(L, b); }) {
        // A reference to an exposed host object (a singleton's Me) goes out as the object.
        Convert<B*>::Push(L, &r);
    } else {
        detail::PushArg(L, r);
    }
    return 1;
}

void PushDefault(lua_State* L, const Defaults::Value& v);
// Fills missing trailing arguments from defaults so conversion sees them.
void ApplyDefaults(lua_State* L, int first, int arity, const Defaults& d);

// Self for instance calls; null-safe message for destroyed engine objects.
template <class C>
C* SelfAt(lua_State* L, int i) {
    Box* b = ToBox(L, i);
    if (!b) throw ArgError("calling a method on a " + TypeNameAt(L, i) + " value (use ':' to call methods)");
    C* self = Convert<C*>::Get(L, i);
    if (!self) throw ArgError("the " + b->cls->fullName + " object was destroyed");
    return self;
}

// One callable: fn is a function pointer, member function pointer or lambda.
// For instance callables the Lua argument at `first - 1` is self.
template <class F, class Self = void>
class Impl : public Callable {
public:
    using T = TraitsOf<F>;
    using Args = typename T::Args;
    static constexpr int N = std::tuple_size_v<Args>;
    Impl(F f, Defaults d, bool lambdaTakesSelf) : f_(f), d_(std::move(d)), lambdaSelf_(lambdaTakesSelf) {}

    int Arity() const override { return N - (lambdaSelf_ ? 1 : 0); }
    bool Matches(lua_State* L, int first) const override {
        int given = lua_gettop(L) - first + 1;
        int arity = Arity();
        if (given > arity) return false;
        if (given < arity - static_cast<int>(d_.values.size())) {
            // Missing arguments read as nil; allowed when nil converts.
        }
        return MatchAll(L, first, std::make_index_sequence<N>{});
    }
    int Invoke(lua_State* L, int first) const override {
        ApplyDefaults(L, first, Arity(), d_);
        return Call(L, first, std::make_index_sequence<N>{});
    }

private:
    template <size_t... I>
    bool MatchAll(lua_State* L, int first, std::index_sequence<I...>) const {
        (void)L;
        (void)first;
        const int off = lambdaSelf_ ? 1 : 0;
        (void)off;
        return ((static_cast<int>(I) < off || ArgIs<std::tuple_element_t<I, Args>>(L, first + static_cast<int>(I) - off)) && ...);
    }
    template <size_t... I>
    int Call(lua_State* L, int first, std::index_sequence<I...>) const {
        using R = typename T::Ret;
        if constexpr (T::member) {
            auto* self = SelfAt<typename T::Self>(L, first - 1);
            if constexpr (std::is_void_v<R>) {
                (self->*f_)(ArgGet<std::tuple_element_t<I, Args>>(L, first + static_cast<int>(I))...);
                return 0;
            } else {
                return PushResult<R>(L, (self->*f_)(ArgGet<std::tuple_element_t<I, Args>>(L, first + static_cast<int>(I))...));
            }
        } else if constexpr (!std::is_void_v<Self>) {
            // Lambda whose first parameter is the object.
            auto* self = SelfAt<Self>(L, first - 1);
            return CallWithSelf(L, first, self, std::make_index_sequence<N - 1>{});
        } else {
            if constexpr (std::is_void_v<R>) {
                f_(ArgGet<std::tuple_element_t<I, Args>>(L, first + static_cast<int>(I))...);
                return 0;
            } else {
                return PushResult<R>(L, f_(ArgGet<std::tuple_element_t<I, Args>>(L, first + static_cast<int>(I))...));
            }
        }
    }
    template <class S, size_t... I>
    int CallWithSelf(lua_State* L, int first, S* self, std::index_sequence<I...>) const {
        using R = typename T::Ret;
        if constexpr (std::is_void_v<R>) {
            f_(*self, ArgGet<std::tuple_element_t<I + 1, Args>>(L, first + static_cast<int>(I))...);
            return 0;
        } else {
            return PushResult<R>(L, f_(*self, ArgGet<std::tuple_element_t<I + 1, Args>>(L, first + static_cast<int>(I))...));
        }
    }
    F f_;
    Defaults d_;
    bool lambdaSelf_;
};

int Thunk(lua_State* L);

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsHandle : std::false_type {};
template <class T> struct IsHandle<engine::Handle<T>> : std::true_type { using element_type = T; };
template <class T> struct IsStdArray : std::false_type {};
template <class T, size_t N> struct IsStdArray<std::array<T, N>> : std::true_type {};
template <class T> struct IsShared : std::false_type {};
template <class T> struct IsShared<std::shared_ptr<T>> : std::true_type {};

}  // namespace detail

// What a setter taking T accepts (ValueKind::Other when editor values cannot make one).
template <class T>
const TypeDesc& TypeDescOf();

namespace detail {
template <class B>
TypeDesc MakeTypeDesc() {
    TypeDesc d;
    if constexpr (std::is_same_v<B, bool>) {
        d.kind = ValueKind::Bool;
    } else if constexpr (std::is_integral_v<B>) {
        d.kind = ValueKind::Integer;
        d.minInt = static_cast<double>(std::numeric_limits<B>::min());
        d.maxInt = static_cast<double>(std::numeric_limits<B>::max());
    } else if constexpr (std::is_floating_point_v<B>) {
        d.kind = ValueKind::Number;
    } else if constexpr (std::is_enum_v<B>) {
        d.kind = ValueKind::Enum;
        d.type = typeid(B);
    } else if constexpr (std::is_same_v<B, std::string>) {
        d.kind = ValueKind::String;
    } else if constexpr (IsOptional<B>::value) {
        d = TypeDescOf<typename B::value_type>();
        d.optional = true;
    } else if constexpr (IsVector<B>::value) {
        if constexpr (!std::is_same_v<typename B::value_type, uint8_t>) {
            d.kind = ValueKind::Array;
            d.element = &TypeDescOf<typename B::value_type>();
        }
    } else if constexpr (std::is_pointer_v<B>) {
        using P = std::remove_cv_t<std::remove_pointer_t<B>>;
        if constexpr (std::is_base_of_v<engine::Object, P>) {
            d.kind = ValueKind::Object;
            d.type = typeid(P);
            d.cls = [] { return static_cast<const ClassInfo*>(&ClassOf<P>()); };
        }
    } else if constexpr (IsHandle<B>::value) {
        d = TypeDescOf<typename IsHandle<B>::element_type*>();
    } else if constexpr (IsStdArray<B>::value) {
        d.kind = ValueKind::Array;
        d.element = &TypeDescOf<typename B::value_type>();
    } else if constexpr (IsShared<B>::value) {
        using P = typename B::element_type;
        if constexpr (IsVector<P>::value) {
            d = TypeDescOf<P>();
        } else if constexpr (std::is_class_v<P> && !std::is_base_of_v<engine::Object, P>) {
            d.kind = ValueKind::Shared;
            d.type = typeid(P);
            d.cls = [] { return static_cast<const ClassInfo*>(&ClassOf<P>()); };
            if constexpr (std::is_default_constructible_v<P>) {
                d.makeShared = [](std::shared_ptr<void>& keep) -> void* {
                    auto p = std::make_shared<P>();
                    keep = p;
                    return p.get();
                };
            }
        }
    } else if constexpr (std::is_class_v<B>) {
        if constexpr (requires { &Convert<B>::Get; }) {
            if constexpr (std::is_base_of_v<ValueConvert<B>, Convert<B>>) {
                d.kind = ValueKind::Value;
                d.type = typeid(B);
                d.cls = [] { return static_cast<const ClassInfo*>(&ClassOf<B>()); };
            }
        }
    }
    return d;
}

// The value parameter of a setter: its last argument.
template <class F>
const TypeDesc* SetterValueType() {
    using Args = typename TraitsOf<F>::Args;
    constexpr size_t n = std::tuple_size_v<Args>;
    if constexpr (n == 0) {
        return nullptr;
    } else {
        return &TypeDescOf<Bare<std::tuple_element_t<n - 1, Args>>>();
    }
}

// A callable that reads its own arguments (variadic functions): fn(L, first).
class RawImpl : public Callable {
public:
    using Fn = int (*)(lua_State* L, int first);
    explicit RawImpl(Fn f) : f_(f) {}
    bool Matches(lua_State*, int) const override { return true; }
    int Invoke(lua_State* L, int first) const override { return f_(L, first); }
    int Arity() const override { return -1; }

private:
    Fn f_;
};

// Reads a container field as an array object over the field itself (in place); the
// array keeps the object's Lua value alive and, for engine objects, goes empty once
// the object is destroyed.
template <class C, class V>
class ArrayFieldGetter : public Callable {
public:
    explicit ArrayFieldGetter(V C::*member) : member_(member) {}
    bool Matches(lua_State*, int) const override { return true; }
    int Arity() const override { return 0; }
    int Invoke(lua_State* L, int first) const override {
        C* self = SelfAt<C>(L, first - 1);
        std::shared_ptr<ArraySource> src;
        if constexpr (std::is_base_of_v<engine::Object, C>) {
            src = std::make_shared<ContainerArray<V>>(&(self->*member_),
                                                      std::weak_ptr<const engine::Object>(self->weak_from_this()));
        } else {
            src = std::make_shared<ContainerArray<V>>(&(self->*member_));
        }
        PushArray(L, std::move(src), first - 1);
        return 1;
    }

private:
    V C::*member_;
};

}  // namespace detail

template <class T>
const TypeDesc& TypeDescOf() {
    static const TypeDesc d = detail::MakeTypeDesc<detail::Bare<T>>();
    return d;
}

// Builder for one exposed class.
template <class C>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    // A static function: Class.Name(...). A static "Me" getter may be exposed as
    // a property with StaticProperty so that Class.Me reads the singleton.
    template <class F>
    ClassBuilder& Static(const std::string& name, F f, Defaults d = {}) {
        using T = detail::TraitsOf<F>;
        if constexpr (std::tuple_size_v<typename T::Args> == 0 && !T::member) {
            if (name == "Me" || name == "Instance") return StaticProperty(name, f);
        }
        Add(info_.statics, name, false, std::make_unique<detail::Impl<F>>(f, std::move(d), false));
        return *this;
    }
    // A static that reads its own Lua arguments from index first on.
    ClassBuilder& RawStatic(const std::string& name, detail::RawImpl::Fn f) {
        Add(info_.statics, name, false, std::make_unique<detail::RawImpl>(f));
        return *this;
    }
    // An instance method that reads its own Lua arguments: self at first - 1.
    ClassBuilder& RawMethod(const std::string& name, detail::RawImpl::Fn f) {
        Add(info_.methods, name, true, std::make_unique<detail::RawImpl>(f));
        return *this;
    }
    // An instance method: obj:Name(...). f is a member function or a lambda taking C& first.
    template <class F>
    ClassBuilder& Method(const std::string& name, F f, Defaults d = {}) {
        Add(info_.methods, name, true, MakeInstance(f, std::move(d)));
        return *this;
    }
    // obj.name (and obj.name = v when a setter is given).
    template <class G>
    ClassBuilder& Property(const std::string& name, G getter) {
        Add(info_.getters, name, true, MakeInstance(getter, {}));
        return *this;
    }
    template <class G, class S>
    ClassBuilder& Property(const std::string& name, G getter, S setter) {
        Property(name, getter);
        AddSetter(name, setter);
        return *this;
    }
    // A data member read and written as a property. A container member (array or
    // list) reads as an array object over the member itself; assigning replaces it.
    // Value types are copies in Lua, so theirs read as copies.
    template <class V>
    ClassBuilder& Field(const std::string& name, V C::*member) {
        auto set = [member](C& self, V v) { self.*member = std::move(v); };
        if constexpr (kIsHostArray<V>) {
            if (info_.kind != BoxKind::Value) {
                Add(info_.getters, name, true, std::make_unique<detail::ArrayFieldGetter<C, V>>(member));
                AddSetter(name, set);
                return *this;
            }
        }
        Property(name, [member](C& self) -> V { return self.*member; }, set);
        return *this;
    }
    // A serialized field whose name has no m_ prefix (as some components name
    // theirs): a Field that clones copy like the m_ properties.
    template <class V>
    ClassBuilder& SerializedField(const std::string& name, V C::*member) {
        Field(name, member);
        info_.serializedFields.insert(name);
        return *this;
    }
    // A serialized property whose name has no m_ prefix: clones copy it through the
    // getter and setter (for fields the setter converts, such as asset references).
    template <class G, class S>
    ClassBuilder& SerializedProperty(const std::string& name, G getter, S setter) {
        Property(name, getter, setter);
        info_.serializedFields.insert(name);
        return *this;
    }
    template <class V>
    ClassBuilder& ReadOnlyField(const std::string& name, V C::*member) {
        if constexpr (kIsHostArray<V>) {
            if (info_.kind != BoxKind::Value) {
                Add(info_.getters, name, true, std::make_unique<detail::ArrayFieldGetter<C, V>>(member));
                return *this;
            }
        }
        Property(name, [member](C& self) -> V { return self.*member; });
        return *this;
    }
    // Class.name as a static property.
    template <class G>
    ClassBuilder& StaticProperty(const std::string& name, G getter) {
        Add(info_.staticGetters, name, false, std::make_unique<detail::Impl<G>>(getter, Defaults{}, false));
        return *this;
    }
    template <class G, class S>
    ClassBuilder& StaticProperty(const std::string& name, G getter, S setter) {
        StaticProperty(name, getter);
        Add(info_.staticSetters, name, false, std::make_unique<detail::Impl<S>>(setter, Defaults{}, false));
        return *this;
    }
    // A static variable read and written as Class.name.
    // A container reads as an array object over the variable itself.
    template <class V>
    ClassBuilder& StaticField(const std::string& name, V* var) {
        if constexpr (kIsHostArray<V>) {
            return StaticProperty(name, [var]() { return ArrayRef{std::make_shared<ContainerArray<V>>(var)}; },
                                  [var](V v) { *var = std::move(v); });
        } else {
            return StaticProperty(name, [var]() -> V { return *var; }, [var](V v) { *var = std::move(v); });
        }
    }
    template <class V>
    ClassBuilder& ReadOnlyStaticField(const std::string& name, const V* var) {
        return StaticProperty(name, [var]() -> V { return *var; });
    }
    // Integer constants under the class (Class.Name).
    ClassBuilder& Constant(const std::string& name, double v) {
        return StaticProperty(name, [v]() { return v; });
    }

private:
    // A property setter, kept in exposure order with the type it takes.
    template <class S>
    void AddSetter(const std::string& name, S setter) {
        if (!info_.setters.count(name)) info_.setterOrder.push_back(name);
        Add(info_.setters, name, true, MakeInstance(setter, {}));
        if (!info_.setters[name]->valueType) info_.setters[name]->valueType = detail::SetterValueType<S>();
    }
    template <class F>
    std::unique_ptr<Callable> MakeInstance(F f, Defaults d) {
        if constexpr (std::is_member_function_pointer_v<F>) {
            return std::make_unique<detail::Impl<F>>(f, std::move(d), false);
        } else {
            return std::make_unique<detail::Impl<F, C>>(f, std::move(d), true);
        }
    }
    void Add(std::unordered_map<std::string, std::shared_ptr<OverloadSet>>& m, const std::string& name, bool instance,
             std::unique_ptr<Callable> c) {
        auto& set = m[name];
        if (!set) {
            set = std::make_shared<OverloadSet>();
            set->qualifiedName = info_.fullName + "." + name;
            set->instance = instance;
        }
        set->overloads.push_back(std::move(c));
    }
    ClassInfo& info_;
};

// The process-wide list of exposed classes; every new environment installs them all.
class Registry {
public:
    static Registry& Get();

    // Exposes C under fullName ("Corvina.SlotsGameManager"; "Engine.GameObject").
    // Base: an exposed base class whose members C inherits.
    template <class C, class Base = void>
    ClassBuilder<C> Class(const std::string& fullName) {
        ClassInfo& info = ClassOf<C>();
        Name(info, fullName);
        if constexpr (std::is_base_of_v<engine::Object, C>) {
            info.kind = BoxKind::Object;
            info.isInstance = [](const engine::Object* o) { return dynamic_cast<const C*>(o) != nullptr; };
        }
        if constexpr (std::is_base_of_v<engine::Component, C> && std::is_default_constructible_v<C> &&
                      !std::is_abstract_v<C>) {
            info.addComponent = [](void* go) -> engine::Object* {
                return static_cast<engine::GameObject*>(go)->AddComponent<C>();
            };
        }
        if constexpr (!std::is_void_v<Base>) info.base = &ClassOf<Base>();
        return ClassBuilder<C>(info);
    }
    // Exposes a copyable value type (copied in and out of Lua).
    template <class C>
    ClassBuilder<C> Value(const std::string& fullName) {
        ClassInfo& info = ClassOf<C>();
        Name(info, fullName);
        info.kind = BoxKind::Value;
        info.valueSize = sizeof(C);
        info.valueAlign = alignof(C);
        info.copyValue = [](void* dst, const void* src) { new (dst) C(*static_cast<const C*>(src)); };
        info.destroyValue = [](void* p) { static_cast<C*>(p)->~C(); };
        if constexpr (std::is_default_constructible_v<C>) info.constructValue = [](void* dst) { new (dst) C(); };
        return ClassBuilder<C>(info);
    }
    // An enumeration: integers at Enum.Member.
    void Enum(const std::string& fullName, std::vector<std::pair<std::string, long long>> values);
    // The same, tied to its C++ type so editor values may name the members.
    template <class E>
    void Enum(const std::string& fullName, std::vector<std::pair<std::string, long long>> values) {
        Enum(fullName, std::move(values));
        enumsByType_[typeid(E)] = FindClass(fullName);
    }
    // The exposed enum of a C++ enum type registered with Enum<E>, or null.
    const ClassInfo* FindEnum(std::type_index type) const;
    // The exposed class or enum of this full name, or null.
    const ClassInfo* FindClass(std::string_view fullName) const;
    // Adds a function run on every new environment after the classes are installed.
    void OnEnvCreated(std::function<void(lua_State*)> fn) { envHooks_.push_back(std::move(fn)); }

    const std::vector<ClassInfo*>& classes() const { return classes_; }
    const std::vector<std::function<void(lua_State*)>>& envHooks() const { return envHooks_; }

private:
    void Name(ClassInfo& info, const std::string& fullName);
    std::vector<ClassInfo*> classes_;
    std::unordered_map<std::string, const ClassInfo*> byName_;
    std::unordered_map<std::type_index, const ClassInfo*> enumsByType_;
    std::vector<std::unique_ptr<ClassInfo>> enums_;
    std::vector<std::function<void(lua_State*)>> envHooks_;
};

}  // namespace lua
