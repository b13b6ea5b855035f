#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <lua.hpp>

#include "platform/core/Object.h"

namespace engine {
class GameObject;
}

namespace lua {

struct ClassInfo;

// What a property setter takes, so editor values (prefab fields) can be checked and
// converted without Lua: the kind, and for enums, value types and objects the C++ type.
enum class ValueKind : unsigned char {
    Other,    // not settable from editor values (tables, functions, raw host objects)
    Bool,
    Integer,  // range in minInt..maxInt
    Number,
    String,
    Enum,     // integers; member names when the enum is registered with its type
    Value,    // an exposed value type (vectors, colours, curves, records)
    Object,   // an engine object (asset or scene object), by pointer or handle
    Shared,   // a shared host record (std::shared_ptr of an exposed class)
    Array,    // std::vector of element
};
struct TypeDesc {
    ValueKind kind = ValueKind::Other;
    std::type_index type = typeid(void);          // Enum, Value, Object, Shared: the C++ type
    const ClassInfo* (*cls)() = nullptr;          // Value, Object, Shared: its exposed class
    const TypeDesc* element = nullptr;            // Array
    double minInt = 0, maxInt = 0;                // Integer
    bool optional = false;                        // std::optional: nil means none
    // Shared: a new default record for keep (null when it has no default constructor).
    void* (*makeShared)(std::shared_ptr<void>& keep) = nullptr;
};

// One exposed callable (a method, a static, a getter or setter) with its overloads.
struct Callable {
    virtual ~Callable() = default;
    // True when the Lua arguments from index first on fit this overload.
    virtual bool Matches(lua_State* L, int first) const = 0;
    // Converts arguments from index first on, calls, pushes results; returns their count.
    virtual int Invoke(lua_State* L, int first) const = 0;
    virtual int Arity() const = 0;
};

struct OverloadSet {
    std::string qualifiedName;  // "Corvina.NetworkEx.HttpClient.Request"
    bool instance = false;      // first Lua argument is self
    const TypeDesc* valueType = nullptr;  // setters: what they take
    std::vector<std::unique_ptr<Callable>> overloads;
};

// How a host object lives in a Lua userdata.
enum class BoxKind : unsigned char { Raw, Object, Value };

struct Box {
    const ClassInfo* cls;
    BoxKind kind;
    void* raw;                            // Raw and Value: the object
    std::weak_ptr<engine::Object> obj;    // Object: the engine object
    std::shared_ptr<void> keep;           // shared host objects kept alive by Lua
};

// Everything the binding knows about one exposed class.
struct ClassInfo {
    std::string fullName;                 // "Corvina.NetworkEx.HttpClient"
    std::string shortName;
    const ClassInfo* base = nullptr;
    BoxKind kind = BoxKind::Raw;
    size_t valueSize = 0;                 // Value kind
    size_t valueAlign = alignof(std::max_align_t);
    void (*copyValue)(void* dst, const void* src) = nullptr;
    void (*destroyValue)(void*) = nullptr;
    void (*constructValue)(void* dst) = nullptr;  // Value kind with a default constructor
    std::unordered_map<std::string, std::shared_ptr<OverloadSet>> methods;        // instance
    std::unordered_map<std::string, std::shared_ptr<OverloadSet>> statics;
    std::unordered_map<std::string, std::shared_ptr<OverloadSet>> getters;        // instance properties
    std::unordered_map<std::string, std::shared_ptr<OverloadSet>> setters;
    std::unordered_map<std::string, std::shared_ptr<OverloadSet>> staticGetters;
    std::unordered_map<std::string, std::shared_ptr<OverloadSet>> staticSetters;
    std::vector<std::string> setterOrder;  // property setters in exposure order
    std::unordered_set<std::string> serializedFields;  // serialized fields without the m_ prefix
    std::vector<std::pair<std::string, long long>> enumValues;
    bool isEnum = false;
    // Engine object classes: type test, and for components a factory (AddComponent from Lua).
    bool (*isInstance)(const engine::Object*) = nullptr;
    engine::Object* (*addComponent)(void* gameObject) = nullptr;
    // Objects Engine.Object.Instantiate builds in their own way (loaded prefabs): a new
    // instance under parent (null: the scene root); throws on failure.
    engine::Object* (*instantiate)(lua_State* L, engine::Object* original, engine::GameObject* parent) = nullptr;

    bool IsA(const ClassInfo* other) const {
        for (const ClassInfo* c = this; c; c = c->base)
            if (c == other) return true;
        return false;
    }
    // Instance member lookup through the bases.
    const OverloadSet* FindMethod(const std::string& k) const;
    const OverloadSet* FindGetter(const std::string& k) const;
    const OverloadSet* FindSetter(const std::string& k) const;
};

// Process-wide table of C++ type -> exposed class.
class ClassTable {
public:
    static ClassTable& Get();
    ClassInfo& For(std::type_index t);
    const ClassInfo* Find(std::type_index t) const;
    std::vector<ClassInfo*> All();

private:
    std::unordered_map<std::type_index, std::unique_ptr<ClassInfo>> byType_;
    std::vector<ClassInfo*> order_;
};

template <class T>
ClassInfo& ClassOf() {
    static ClassInfo& info = ClassTable::Get().For(typeid(T));
    return info;
}

}  // namespace lua
