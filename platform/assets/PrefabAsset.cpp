/*
 * Loads a prefab's JSON into a plan and builds live objects from that plan as often as asked.
 * Compiler does the checking once, at load: it finds classes and setters, converts values, loads
 * assets and turns references into slot numbers. InstanceBuilder then walks the plan twice, first
 * creating objects and components and filling a table of slots, then writing the fields through a
 * Lua state. References rely on that order, because a field may name an object or component that
 * comes later. Failures found in either stage reach the caller as PrefabError with the prefab,
 * object and field named where they are known.
 */
#include "platform/assets/PrefabAsset.h"

#include <cmath>
#include <map>

#include "platform/assets/PrefabValues.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/lua/Env.h"
#include "platform/lua/Instancing.h"
#include "platform/lua/Registry.h"

namespace engine {

namespace {

// A value can hold members and a member holds a value, so one of the two has to be declared first.
struct PlanMember;

// A field value compiled against the setter's type: what to push at build time.
struct PlanValue {
    // The kind decides which of the fields below count. Integers and enum members are kept as
    // Number, and an untouched PlanValue pushes nil.
    enum class Kind { Nil, Bool, Number, String, Value, Record, Array, Asset, Ref } kind = Kind::Nil;
    bool flag = false;
    double number = 0;
    std::string text;
    // The plan does not own the class and type descriptions it points to, so they must outlive it.
    const lua::ClassInfo* cls = nullptr;  // Value, Record
    const lua::TypeDesc* desc = nullptr;  // Record: Shared records are made through it
    std::shared_ptr<void> value;          // Value: a ready copy
    std::vector<PlanValue> items;         // Array
    std::vector<PlanMember> fields;       // Record
    // Owning the asset here keeps it alive as long as the prefab that refers to it.
    std::shared_ptr<Object> asset;        // Asset
    // An index into the builder's slots_, which is filled anew for each instance.
    int slot = -1;                        // Ref
};

// A record's member: a type of its own, as a pair of an incomplete type is not allowed.
struct PlanMember {
    const lua::OverloadSet* setter = nullptr;
    PlanValue value;
};

struct PlanField {
    std::string name;
    const lua::OverloadSet* setter = nullptr;
    PlanValue value;
};

// Serves components and an object's transform block alike, so the builder writes the fields of
// both with the same method.
struct PlanComponent {
    const lua::ClassInfo* cls = nullptr;  // null: the object's transform
    std::string type;
    bool enabled = true;
    int slot = -1;
    std::vector<PlanField> fields;
};

struct PlanObject {
    std::string name, path;
    bool active = true;
    // The value -1 stands for the root. Any other parent must come earlier in the plan, since the
    // builder creates objects in order and takes the parent from its slot.
    int parent = -1;
    const lua::ClassInfo* transformClass = nullptr;  // set: replaces the plain transform
    int slot = -1;        // the object
    int transformSlot = -1;
    PlanComponent transform;  // its transform block
    std::vector<PlanComponent> components;
};

}  // namespace

// Nothing in the plan changes during instantiation, so one plan serves any number of instances.
// The slots count sizes the table in which each instance keeps its own objects.
struct PrefabAsset::Plan {
    std::vector<PlanObject> objects;
    int slots = 0;
};

namespace {

using lua::ValueKind;
using rapidjson::Value;

const lua::ClassInfo& GameObjectClass() { return lua::ClassOf<GameObject>(); }

// What a reference id names: an object (its slots) or a component.
struct Target {
    int object = -1;                    // index into the plan's objects
    int componentSlot = -1;             // -1: the object itself
    const lua::ClassInfo* cls = nullptr;  // the component's class
};

// Good for one Run, since plan_ and ids_ keep what the first pass gathered. The value methods
// throw invalid_argument without saying where; CompileField adds the object and field and lets a
// PrefabError out.
class Compiler {
public:
    Compiler(std::string_view path, const PrefabAssetResolver& resolve) : path_(path), resolve_(resolve) {}

    std::unique_ptr<PrefabAsset::Plan> Run(const PrefabDescription& d) {
        auto plan = std::make_unique<PrefabAsset::Plan>();
        plan_ = plan.get();
        const lua::ClassInfo* rectClass = nullptr;
        // Pass 1: classes, slots and ids, so references can point anywhere.
        for (const auto& o : d.objects()) {
            PlanObject p;
            p.name = o.name;
            p.path = o.path;
            p.active = o.active;
            p.parent = o.parent;
            // Slots are handed out in order: a first object with one component takes 0 for itself,
            // 1 for its transform and 2 for the component, and the next object starts at 3.
            p.slot = plan->slots++;
            p.transformSlot = plan->slots++;
            if (o.rect) {
                // Looked up once, at the first object with a rect, so prefabs without one do not
                // need the class to be exposed.
                if (!rectClass) rectClass = lua::Registry::Get().FindClass("Engine.RectTransform");
                if (!rectClass || !rectClass->addComponent) Fail(o.path, "rectTransform", "Engine.RectTransform is not exposed");
                p.transformClass = rectClass;
            }
            int index = static_cast<int>(plan->objects.size());
            // Component slot -1 and a null class mark the id as naming the object itself.
            if (!o.id.empty()) ids_[o.id] = {index, -1, nullptr};
            for (const auto& c : o.components) {
                PlanComponent pc;
                pc.type = c.type;
                pc.cls = lua::Registry::Get().FindClass(c.type);
                if (!pc.cls || pc.cls->isEnum) Fail(o.path, c.type, "unknown component type " + c.type);
                if (!pc.cls->addComponent) Fail(o.path, c.type, c.type + " is not a component class with a factory");
                // An object's transform has a slot of its own, which a second one among the
                // components would contradict.
                if (pc.cls->IsA(&lua::ClassOf<Transform>()))
                    Fail(o.path, c.type, "transforms are set by the object's \"transform\" or \"rectTransform\" block");
                pc.enabled = c.enabled;
                pc.slot = plan->slots++;
                if (!c.id.empty()) ids_[c.id] = {index, pc.slot, pc.cls};
                p.components.push_back(std::move(pc));
            }
            plan->objects.push_back(std::move(p));
        }
        // Pass 2: field values.
        for (size_t i = 0; i < d.objects().size(); ++i) {
            // The first pass added one plan object per described object, so index i means the same
            // object in both lists.
            const auto& o = d.objects()[i];
            PlanObject& p = plan->objects[i];
            const lua::ClassInfo* tcls = p.transformClass ? p.transformClass : &lua::ClassOf<Transform>();
            p.transform.cls = nullptr;
            p.transform.type = tcls->fullName;
            p.transform.slot = p.transformSlot;
            // The outer loop runs over the fixed property order, so values are written in that
            // order whatever order the JSON has. This matters where setting one property affects
            // another.
            for (const auto& name : lua::TransformPropertyOrder())
                for (const auto& f : o.transform)
                    if (f.name == name) p.transform.fields.push_back(CompileField(o.path, *tcls, f));
            // The loop above passes over names outside the fixed order without a word, so they are
            // caught here.
            for (const auto& f : o.transform) {
                const auto& order = lua::TransformPropertyOrder();
                if (std::find(order.begin(), order.end(), f.name) == order.end())
                    Fail(o.path, tcls->fullName + "." + f.name, "is no transform value (use one of localPosition, localEulerAngles, localRotation, localScale, anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition, anchoredPosition3D)");
            }
            for (size_t k = 0; k < o.components.size(); ++k)
                for (const auto& f : o.components[k].fields)
                    p.components[k].fields.push_back(CompileField(o.path, *p.components[k].cls, f));
        }
        return plan;
    }

private:
    [[noreturn]] void Fail(const std::string& object, const std::string& field, const std::string& what) const {
        throw PrefabError("prefab " + path_ + ": object " + object + ": " + field + ": " + what);
    }

    // The value is compiled against the type its setter takes, so a wrong kind is reported at load
    // and not at the first instantiation.
    PlanField CompileField(const std::string& object, const lua::ClassInfo& cls, const PrefabDescription::Field& f) {
        std::string where = cls.fullName + "." + f.name;
        const lua::OverloadSet* setter = cls.FindSetter(f.name);
        if (!setter) Fail(object, where, "unknown field (no writable property of that name)");
        if (!setter->valueType) Fail(object, where, "the field cannot be set from a prefab");
        PlanField out;
        out.name = f.name;
        out.setter = setter;
        try {
            out.value = Compile(*f.value, *setter->valueType);
        } catch (const std::invalid_argument& e) {
            Fail(object, where, e.what());
        }
        return out;
    }

    // Gives the wording for the "expected" part of a message, in terms of what one writes in the
    // JSON.
    static std::string KindName(const lua::TypeDesc& t) {
        switch (t.kind) {
            case ValueKind::Bool: return "true or false";
            case ValueKind::Integer: return "an integer";
            case ValueKind::Number: return "a number";
            case ValueKind::String: return "a string";
            case ValueKind::Enum: return "an enum member (integer or name)";
            case ValueKind::Value:
            case ValueKind::Shared: return "a " + (t.cls ? t.cls()->fullName : std::string("value"));
            case ValueKind::Object: return "null, {\"asset\": path} or {\"ref\": id}";
            case ValueKind::Array: return "an array";
            default: return "no editor value";
        }
    }

    [[noreturn]] static void Wrong(const lua::TypeDesc& t, const std::string& form = {}) {
        throw std::invalid_argument("wrong value kind: expected " + (form.empty() ? KindName(t) : form));
    }

    // Calls itself for array elements and record members, so nested values get the same checks as
    // plain fields.
    PlanValue Compile(const Value& v, const lua::TypeDesc& t) {
        PlanValue out;
        using K = PlanValue::Kind;
        // Comes before the switch, so null is accepted for an optional type of whatever kind and
        // becomes Nil.
        if (v.IsNull() && t.optional) return out;
        switch (t.kind) {
            case ValueKind::Bool:
                if (!v.IsBool()) Wrong(t);
                out.kind = K::Bool;
                out.flag = v.GetBool();
                return out;
            case ValueKind::Integer: {
                if (!v.IsNumber()) Wrong(t);
                double d = v.GetDouble();
                // JSON 3.0 is accepted as an integer, while 2.5 is refused because trunc makes it
                // 2.
                if (d != std::trunc(d)) Wrong(t);
                // Written as a negated "within range", so a value that fails either comparison is
                // refused.
                if (!(d >= t.minInt && d <= t.maxInt)) throw std::invalid_argument("integer out of range");
                out.kind = K::Number;
                out.number = d;
                return out;
            }
            case ValueKind::Number:
                if (!v.IsNumber() || !std::isfinite(v.GetDouble())) Wrong(t);
                out.kind = K::Number;
                out.number = v.GetDouble();
                return out;
            case ValueKind::String:
                if (!v.IsString()) Wrong(t);
                out.kind = K::String;
                out.text.assign(v.GetString(), v.GetStringLength());
                return out;
            case ValueKind::Enum: return Enum(v, t);
            case ValueKind::Value: return ValueOf(v, t);
            case ValueKind::Shared: return Record(v, t);
            case ValueKind::Array:
                if (!v.IsArray()) Wrong(t);
                out.kind = K::Array;
                for (const auto& e : v.GetArray()) out.items.push_back(Compile(e, *t.element));
                return out;
            case ValueKind::Object: return ObjectRef(v, t);
            default: throw std::invalid_argument("the field cannot be set from a prefab");
        }
    }

    // An integer is taken as it is, without a lookup, so an enum whose member names are not
    // exposed can still be set. A name is replaced by its number here, and Lua later sees only the
    // number.
    PlanValue Enum(const Value& v, const lua::TypeDesc& t) {
        PlanValue out;
        out.kind = PlanValue::Kind::Number;
        if (v.IsInt()) {
            out.number = v.GetInt();
            return out;
        }
        if (!v.IsString()) Wrong(t);
        const lua::ClassInfo* e = lua::Registry::Get().FindEnum(t.type);
        if (!e) throw std::invalid_argument("this enum is not exposed with member names; give its integer");
        std::string name = v.GetString();
        for (const auto& [member, number] : e->enumValues)
            if (member == name) {
                out.number = static_cast<double>(number);
                return out;
            }
        throw std::invalid_argument("\"" + name + "\" is no member of " + e->fullName);
    }

    PlanValue ValueOf(const Value& v, const lua::TypeDesc& t) {
        const lua::ClassInfo* cls = t.cls();
        if (!cls || cls->fullName.empty()) throw std::invalid_argument("its value type is not exposed");
        // Types without a compact form of their own are written as an object of properties.
        if (!HasPrefabValueForm(t.type)) return Record(v, t);
        PlanValue out;
        out.kind = PlanValue::Kind::Value;
        out.cls = cls;
        try {
            // Decoded once at load; each instance later gets a copy.
            out.value = DecodePrefabValue(t.type, v);
        } catch (const std::invalid_argument& e) {
            Wrong(t, std::string(e.what()) + " for " + cls->fullName);
        }
        return out;
    }

    // A record (an exposed value or shared class) from an object of its properties.
    PlanValue Record(const Value& v, const lua::TypeDesc& t) {
        const lua::ClassInfo* cls = t.cls();
        if (!cls || cls->fullName.empty()) throw std::invalid_argument("its record type is not exposed");
        // A record starts from its default value and only the listed properties are written over
        // it, so there must be a way to make that default: a factory in the type for Shared, a
        // constructor in the class otherwise.
        bool makeable = t.kind == ValueKind::Shared ? t.makeShared != nullptr : cls->constructValue != nullptr;
        if (!makeable) throw std::invalid_argument(cls->fullName + " has no default value to start from");
        PlanValue out;
        // Null means no object for a Shared type. For a plain value it falls through and is
        // refused below, unless the type is optional.
        if (v.IsNull() && t.kind == ValueKind::Shared) return out;
        if (!v.IsObject()) Wrong(t, "an object of " + cls->fullName + " properties");
        out.kind = PlanValue::Kind::Record;
        out.cls = cls;
        out.desc = &t;
        for (const auto& m : v.GetObject()) {
            std::string name = m.name.GetString();
            const lua::OverloadSet* s = cls->FindSetter(name);
            if (!s || !s->valueType) throw std::invalid_argument(cls->fullName + " has no field " + name);
            try {
                out.fields.push_back({s, Compile(m.value, *s->valueType)});
            } catch (const std::invalid_argument& e) {
                // Each level puts its member name in front, so a fault inside nested records reads
                // like "outer: inner: wrong value kind".
                throw std::invalid_argument(name + ": " + e.what());
            }
        }
        return out;
    }

    // Accepts null or an object with exactly one member, "asset" or "ref"; a second key is
    // refused, so the two cannot be mixed.
    PlanValue ObjectRef(const Value& v, const lua::TypeDesc& t) {
        PlanValue out;
        if (v.IsNull()) return out;
        const lua::ClassInfo* wanted = t.cls();
        if (!v.IsObject() || v.MemberCount() != 1) Wrong(t);
        if (auto a = v.FindMember("asset"); a != v.MemberEnd()) {
            if (!a->value.IsString()) Wrong(t);
            std::string path = a->value.GetString();
            // Without a resolver, a prefab that refers to an asset fails to load.
            auto asset = resolve_ ? resolve_(path, *wanted) : nullptr;
            if (!asset) throw std::invalid_argument("asset " + path + " does not load");
            // The resolver is told the wanted class, but what it returns is still checked, since
            // the setter will later receive this object.
            if (!wanted->isInstance || !wanted->isInstance(asset.get()))
                throw std::invalid_argument("asset " + path + " is no " + wanted->fullName);
            out.kind = PlanValue::Kind::Asset;
            out.asset = std::move(asset);
            return out;
        }
        auto r = v.FindMember("ref");
        if (r == v.MemberEnd() || !r->value.IsString()) Wrong(t);
        std::string id = r->value.GetString();
        auto it = ids_.find(id);
        if (it == ids_.end()) throw std::invalid_argument("reference to unknown id \"" + id + "\"");
        out.kind = PlanValue::Kind::Ref;
        // Turned into a number now, so that no id has to be looked up while instances are built.
        out.slot = RefSlot(it->second, *wanted, id);
        return out;
    }

    // The slot a reference fills for a field wanting class wanted: the object, its
    // owner, or the component of that class on the object.
    int RefSlot(const Target& target, const lua::ClassInfo& wanted, const std::string& id) const {
        // Looks at the components of the plan, which are complete because references are compiled
        // only in the second pass.
        const PlanObject& o = plan_->objects[target.object];
        if (target.componentSlot >= 0) {
            if (target.cls->IsA(&wanted)) return target.componentSlot;
            // A component id also serves a field that wants a GameObject: it then means the object
            // the component sits on.
            if (GameObjectClass().IsA(&wanted)) return o.slot;
            throw std::invalid_argument("\"" + id + "\" is a " + target.cls->fullName + ", the field wants a " + wanted.fullName);
        }
        if (GameObjectClass().IsA(&wanted)) return o.slot;
        // The class the object will really have, so a field wanting the rect class matches only
        // when the object has a rect block.
        const lua::ClassInfo* tcls = o.transformClass ? o.transformClass : &lua::ClassOf<Transform>();
        if (tcls->IsA(&wanted)) return o.transformSlot;
        // The first match in listed order wins when several components fit; to reach another one,
        // the prefab must refer to that component's own id.
        for (const auto& c : o.components)
            if (c.cls->IsA(&wanted)) return c.slot;
        throw std::invalid_argument("object \"" + id + "\" has no " + wanted.fullName);
    }

    std::string path_;
    // Held by reference, so the caller's resolver must live until Run returns.
    const PrefabAssetResolver& resolve_;
    PrefabAsset::Plan* plan_ = nullptr;
    std::map<std::string, Target> ids_;
};

// Builds a single instance. The path and plan are borrowed from the prefab, and slots_ maps the
// plan's numbers to the live objects of this instance.
class InstanceBuilder {
public:
    InstanceBuilder(lua_State* L, const std::string& path, const PrefabAsset::Plan& plan)
        : L_(L), path_(path), plan_(plan), slots_(plan.slots, nullptr) {}

    GameObject* Run(GameObject* parent) {
        const auto& objs = plan_.objects;
        // The root starts inactive, so the tree is still inactive while components are added and
        // fields are written. The active flag asked for is applied by FinishInstance at the end.
        GameObject* root = lua::CreateInactive(objs[0].name, parent);
        try {
            // All structure comes before any field, or a reference to a later object would push an
            // empty slot.
            for (const auto& o : objs) Structure(o, root);
            for (const auto& o : objs) {
                Fields(o, o.transform);
                for (const auto& c : o.components) Fields(o, c);
            }
            lua::FinishInstance(root, objs[0].active);
        } catch (const lua::InstanceError& e) {
            // A failed build takes the half-made tree down with its root, so the caller's scene
            // keeps no part of it.
            Object::DestroyImmediate(root);
            throw PrefabError(e.what());
        } catch (...) {
            Object::DestroyImmediate(root);
            throw;
        }
        return root;
    }

private:
    // Creates one object with its components and records each in its slot. The root already exists
    // and is only recorded; a child is created under its parent's slot.
    void Structure(const PlanObject& o, GameObject* root) {
        GameObject* go = root;
        if (o.parent >= 0) {
            go = GameObject::Create(o.name, static_cast<GameObject*>(slots_[plan_.objects[o.parent].slot]));
            go->SetActive(o.active);
        }
        slots_[o.slot] = go;
        if (o.transformClass) lua::AddComponentOf(*o.transformClass, go);
        // Read after the transform class has been added, because that replaces the plain transform
        // and an earlier pointer would be stale.
        slots_[o.transformSlot] = go->transform();
        for (const auto& c : o.components) {
            Component* comp = nullptr;
            try {
                comp = lua::AddComponentOf(*c.cls, go);
            } catch (const lua::InstanceError& e) {
                throw lua::InstanceError(Where(o, c.type) + e.what());
            }
            // Only a Behaviour can be disabled; for other components the flag has no effect.
            if (!c.enabled)
                if (auto* b = dynamic_cast<Behaviour*>(comp)) b->set_enabled(false);
            slots_[c.slot] = comp;
        }
    }

    // Writes the fields in plan order through the setters' Lua path. The stack is put back to its
    // old height after each field, on success and on an InstanceError, so it does not grow with
    // the number of fields.
    void Fields(const PlanObject& o, const PlanComponent& c) {
        Object* target = slots_[c.slot];
        for (const auto& f : c.fields) {
            int top = lua_gettop(L_);
            try {
                Push(f.value);
                lua::WriteProperty(L_, *f.setter, target, -1);
            } catch (const lua::InstanceError& e) {
                lua_settop(L_, top);
                throw lua::InstanceError(Where(o, c.type + "." + f.name) + e.what());
            }
            lua_settop(L_, top);
        }
    }

    std::string Where(const PlanObject& o, const std::string& field) const {
        return "prefab " + path_ + ": object " + o.path + ": " + field + ": ";
    }

    // Leaves exactly one value on the Lua stack for each kind, which the callers rely on when they
    // use index -1 and pop one.
    void Push(const PlanValue& v) {
        using K = PlanValue::Kind;
        switch (v.kind) {
            case K::Nil: lua_pushnil(L_); break;
            case K::Bool: lua_pushboolean(L_, v.flag); break;
            case K::Number: lua_pushnumber(L_, v.number); break;
            case K::String: lua_pushlstring(L_, v.text.data(), v.text.size()); break;
            // Copies into a new box, so an instance that changes its value does not touch the plan
            // or other instances.
            case K::Value: v.cls->copyValue(lua::PushValueBox(L_, v.cls), v.value.get()); break;
            case K::Record: {
                if (v.desc->kind == ValueKind::Shared) {
                    // The factory returns the raw pointer and puts its owner in keep, which moves
                    // into the box and keeps the record alive. Every instance gets a record of its
                    // own.
                    std::shared_ptr<void> keep;
                    void* raw = v.desc->makeShared(keep);
                    lua::PushSharedBox(L_, v.cls, raw, std::move(keep));
                } else {
                    v.cls->constructValue(lua::PushValueBox(L_, v.cls));
                }
                // An absolute index, because pushing a member's value moves the top and a relative
                // index would then point elsewhere.
                int self = lua_gettop(L_);
                for (const auto& [setter, value] : v.fields) {
                    Push(value);
                    lua::WritePropertyAt(L_, *setter, self, -1);
                    lua_pop(L_, 1);
                }
                break;
            }
            case K::Array: {
                // Lua arrays count from 1, and lua_rawseti pops the item it stores, so the table
                // is back on top after each round.
                lua_createtable(L_, static_cast<int>(v.items.size()), 0);
                int k = 1;
                for (const auto& item : v.items) {
                    Push(item);
                    lua_rawseti(L_, -2, k++);
                }
                // A nil item leaves a hole, and Lua's own length is unreliable for such a table,
                // so the count is passed along.
                lua::ToValueList(L_, v.items.size());
                break;
            }
            case K::Asset: lua::PushObject(L_, v.asset.get()); break;
            // Slots are complete by now, as fields are written only after the whole structure
            // exists.
            case K::Ref: lua::PushObject(L_, slots_[v.slot]); break;
        }
    }

    lua_State* L_;
    const std::string& path_;
    const PrefabAsset::Plan& plan_;
    std::vector<Object*> slots_;
};

// The name without folders and last extension: "Assets/Dice/die.prefab" gives "die" and
// "a.b.prefab" gives "a.b". A dot at the very start is kept, so ".prefab" does not become empty.
std::string FileName(std::string_view path) {
    auto slash = path.find_last_of('/');
    std::string_view f = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto dot = f.rfind('.');
    return std::string(dot == std::string_view::npos || dot == 0 ? f : f.substr(0, dot));
}

}  // namespace

// The base is initialised before the members, so FileName reads assetPath before it is moved from.
PrefabAsset::PrefabAsset(std::string assetPath, std::unique_ptr<Plan> plan)
    : Prefab(FileName(assetPath)), assetPath_(std::move(assetPath)), plan_(std::move(plan)) {}

// Defined here, where Plan is a complete type, as unique_ptr needs that to delete it.
PrefabAsset::~PrefabAsset() = default;

// Parses, then compiles. A fault in either step throws, so a PrefabAsset exists only with a
// finished plan. The description is dropped on return, so the plan must not point into it.
std::shared_ptr<PrefabAsset> PrefabAsset::Load(std::string_view assetPath, std::string_view json,
                                               const PrefabAssetResolver& resolve) {
    auto description = PrefabDescription::Parse(assetPath, json);
    auto plan = Compiler(assetPath, resolve).Run(*description);
    return std::shared_ptr<PrefabAsset>(new PrefabAsset(std::string(assetPath), std::move(plan)));
}

size_t PrefabAsset::objectCount() const { return plan_->objects.size(); }

// The same plan is read on every call and not changed. The parent is handed on to the creation of
// the root.
GameObject* PrefabAsset::Instantiate(lua_State* L, GameObject* parent) const {
    if (!L) throw PrefabError("prefab " + assetPath_ + ": instantiating needs a Lua environment");
    lua::detail::TopGuard guard(L);
    return InstanceBuilder(L, assetPath_, *plan_).Run(parent);
}

// For callers without a Lua state: an environment is made just to pass values to the setters and
// is disposed of before the object is returned.
GameObject* PrefabAsset::Instantiate(GameObject* parent) const {
    auto env = lua::Env::Create();
    GameObject* go = Instantiate(env->L(), parent);
    env->Dispose();
    return go;
}

}  // namespace engine
