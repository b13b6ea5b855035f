/*
 * Copies a game object tree in two passes. The first builds every object and component under an
 * inactive root and records which copy belongs to which original; the second moves property values
 * across through the Lua binding, swapping references that point into the original tree. Splitting
 * the passes lets a field refer to something later in the tree, or back to its own owner. The root
 * is activated only once all fields are set, and a failure on the way destroys it.
 */
#include "platform/lua/ObjectCloner.h"

#include <unordered_map>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/ISerializationCallbackReceiver.h"
#include "platform/lua/Array.h"
#include "platform/lua/Instancing.h"
#include "platform/lua/Stack.h"

namespace lua {

namespace {

struct Pair {
    engine::Component* from;
    engine::Component* to;
};

class Cloner {
public:
    explicit Cloner(lua_State* L) : L_(L) {}

    engine::GameObject* Run(engine::GameObject* original, engine::GameObject* parent) {
        std::vector<engine::Component*> all;
        original->GetComponentsInChildren<engine::Component>(all, true);
        // Runs before any field is read, so receivers can first bring their serialized fields up
        // to date. Inactive objects are included, since they are cloned too.
        for (auto* c : all)
            if (auto* r = dynamic_cast<engine::ISerializationCallbackReceiver*>(c)) r->OnBeforeSerialize();
        // Created inactive so that components added during the build do not awake with their
        // fields still unset.
        engine::GameObject* root = CreateInactive(original->name + "(Clone)", parent);
        try {
            Structure(original, root);
            for (auto& p : pairs_) Fields(p);
            FinishInstance(root, original->activeSelf());
        } catch (...) {
            // The whole copy hangs under root, so destroying it removes a half-built tree as well;
            // the error then goes on to the caller.
            engine::Object::DestroyImmediate(root);
            throw;
        }
        return root;
    }

private:
    void Structure(engine::GameObject* from, engine::GameObject* to) {
        map_[from] = to;
        to->hideFlags = from->hideFlags;
        for (auto& c : from->components()) {
            // A component or child being destroyed gets no copy and no entry in map_, so
            // references to it are not remapped.
            if (c->IsDestroyRequested()) continue;
            const ClassInfo* cls = DynamicClassOf(c.get(), nullptr);
            engine::Component* copy = nullptr;
            if (c.get() == from->transform()) {
                // The new object already has a transform, which is reused when the types match. A
                // transform of another type has to be made through its exposed class.
                copy = to->transform();
                if (typeid(*c) != typeid(*copy)) {
                    if (!cls) throw InstanceError(Where(from) + ": its transform's class is not exposed");
                    copy = AddComponentOf(*cls, to);
                }
            } else {
                if (!cls) throw InstanceError(Where(from) + ": component " + typeid(*c).name() + " is not exposed");
                copy = AddComponentOf(*cls, to);
            }
            copy->name = c->name;
            map_[c.get()] = copy;
            pairs_.push_back({c.get(), copy});
        }
        for (auto& ch : from->children()) {
            if (ch->IsDestroyRequested()) continue;
            engine::GameObject* kid = engine::GameObject::Create(ch->name, to);
            // Sets the child's own flag only; it stays inactive in the hierarchy while root is
            // inactive.
            kid->SetActive(ch->activeSelf());
            Structure(ch.get(), kid);
        }
    }

    void Fields(const Pair& p) {
        if (auto* t = dynamic_cast<engine::Transform*>(p.from)) CopyTransform(t, static_cast<engine::Transform*>(p.to));
        if (auto* b = dynamic_cast<engine::Behaviour*>(p.from))
            static_cast<engine::Behaviour*>(p.to)->set_enabled(b->enabled());
        // Base classes first, each in its exposure order.
        std::vector<const ClassInfo*> chain;
        // Inserting at the front reverses the walk from derived to base: for C deriving from B
        // deriving from A, the chain becomes A, B, C.
        for (const ClassInfo* c = DynamicClassOf(p.from, nullptr); c; c = c->base) chain.insert(chain.begin(), c);
        for (const ClassInfo* c : chain)
            for (const std::string& name : c->setterOrder) {
                // Serialized: the m_ properties and the fields exposed as serialized.
                if (name.rfind("m_", 0) != 0 && !c->serializedFields.count(name)) continue;
                const OverloadSet* get = c->FindGetter(name);
                // A write-only property offers no value to copy.
                if (!get) continue;
                Copy(p, *get, *c->setters.at(name), name);
            }
    }

    void CopyTransform(engine::Transform* from, engine::Transform* to) {
        const ClassInfo* cls = DynamicClassOf(from, nullptr);
        if (cls)
            for (const std::string& name : TransformPropertyOrder()) {
                // Left out here because the local values are written directly below, after the
                // other setters, so any change those make to them is overwritten. Without an
                // exposed class, only these three values are copied.
                if (name == "localPosition" || name == "localRotation" || name == "localScale" ||
                    name == "localEulerAngles")
                    continue;
                const OverloadSet* get = cls->FindGetter(name);
                const OverloadSet* set = cls->FindSetter(name);
                if (get && set) Copy({from, to}, *get, *set, name);
            }
        to->localPosition = from->localPosition;
        to->localRotation = from->localRotation;
        to->localScale = from->localScale;
    }

    void Copy(const Pair& p, const OverloadSet& get, const OverloadSet& set, const std::string& name) {
        int top = lua_gettop(L_);
        try {
            // The value read stays on top of the stack, is remapped in place and is then written
            // from there. The saved top is restored on success and before an InstanceError is
            // rethrown with the object's path and the property name.
            ReadProperty(L_, get, p.from);
            Remap(lua_gettop(L_));
            WriteProperty(L_, set, p.to, -1);
        } catch (const InstanceError& e) {
            lua_settop(L_, top);
            throw InstanceError(Where(p.from->gameObject()) + ": " + name + ": " + e.what());
        }
        lua_settop(L_, top);
    }

    // Replaces the value at idx by its copy when it is an object of the original tree;
    // arrays are copied with their elements remapped.
    void Remap(int idx) {
        // idx must be absolute, since the pushes below would shift a negative one.
        if (Box* b = ToBox(L_, idx)) {
            if (b->kind != BoxKind::Object) return;
            auto s = b->obj.lock();
            // A dead reference locks to null and is not found; an object outside the tree is not
            // found either. Both keep the value as read.
            auto it = map_.find(s.get());
            if (it == map_.end()) return;
            const ClassInfo* cls = DynamicClassOf(it->second, b->cls);
            PushBox(L_, cls, BoxKind::Object, it->second, it->second->weak_from_this());
            lua_replace(L_, idx);
        } else if (ArraySource* a = ToArray(L_, idx)) {
            // A list field reads as an array object over the original's storage: the
            // copy gets a list of its own, elements remapped.
            size_t n = a->length();
            lua_createtable(L_, static_cast<int>(n), 0);
            for (size_t k = 0; k < n; ++k) {
                a->PushElement(L_, k);
                // The recursion handles object references and nested arrays alike. Source element
                // 0 lands in Lua slot 1.
                Remap(lua_gettop(L_));
                lua_rawseti(L_, -2, static_cast<int>(k + 1));
            }
            // The length is passed along because nil elements leave holes that the table's own
            // length cannot be relied on to count. Three targets with an empty one still give a
            // list of three.
            ToValueList(L_, n);
            lua_replace(L_, idx);
        }
    }

    static std::string Where(engine::GameObject* go) {
        std::string path = go ? go->name : std::string("?");
        // Builds the path from the object upwards, so b under a under root reads "cloning
        // root/a/b".
        for (auto* p = go ? go->parent() : nullptr; p; p = p->parent()) path = p->name + "/" + path;
        return "cloning " + path;
    }

    lua_State* L_;
    // Original to copy, for game objects and components; complete before the first field is
    // copied, which Remap depends on.
    std::unordered_map<const engine::Object*, engine::Object*> map_;
    // Components in tree order, parents before children, which is also the order their fields are
    // copied in.
    std::vector<Pair> pairs_;
};

}  // namespace

engine::GameObject* CloneGameObject(lua_State* L, engine::GameObject* original, engine::GameObject* parent) {
    if (!original) throw InstanceError("cloning a destroyed object");
    return Cloner(L).Run(original, parent);
}

}  // namespace lua
