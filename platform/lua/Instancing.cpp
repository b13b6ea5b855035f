/*
 * Builds engine objects for the Lua binding and moves property values between them and the stack.
 * An instance starts with CreateInactive, gets its components from AddComponentOf and its values
 * from WriteProperty, and ends with FinishInstance. Reads and writes both go through CallThunk,
 * which runs the binding's overload set in a protected call and turns a Lua error into an
 * InstanceError.
 */
#include "platform/lua/Instancing.h"

#include "platform/core/GameObject.h"
#include "platform/core/ISerializationCallbackReceiver.h"
#include "platform/lua/Array.h"
#include "platform/lua/Stack.h"

namespace lua {

namespace detail {
int Thunk(lua_State* L);
}

// The object must not be null, since typeid on a dereferenced null pointer throws. A class that is
// registered without a full name counts as not exposed and gives the fallback.
const ClassInfo* DynamicClassOf(const engine::Object* obj, const ClassInfo* fallback) {
    const ClassInfo* cls = ClassTable::Get().Find(typeid(*obj));
    return cls && !cls->fullName.empty() ? cls : fallback;
}

engine::Component* AddComponentOf(const ClassInfo& cls, engine::GameObject* go) {
    if (!cls.addComponent) throw InstanceError(cls.fullName + " has no component factory");
    auto* c = dynamic_cast<engine::Component*>(cls.addComponent(go));
    if (!c) throw InstanceError(cls.fullName + " did not make a component");
    return c;
}

namespace {
void PushSelf(lua_State* L, engine::Object* target) {
    const ClassInfo* cls = DynamicClassOf(target, &ClassOf<engine::Object>());
    PushBox(L, cls, BoxKind::Object, target, target->weak_from_this());
}

void CallThunk(lua_State* L, const OverloadSet& set, int nargs, int nresults) {
    // Below the arguments: the thunk closure over the overload set.
    lua_pushlightuserdata(L, const_cast<OverloadSet*>(&set));
    lua_pushcclosure(L, detail::Thunk, 1);
    // Moves the closure below its arguments, where a call expects it: with two arguments it goes
    // to -3.
    lua_insert(L, -(nargs + 1));
    // No message handler is passed, so the exception carries the binding's message without a
    // traceback.
    if (CountedPcall(CoreOf(L).get(), L, nargs, nresults, 0) != 0) {
        size_t n = 0;
        const char* m = lua_tolstring(L, -1, &n);
        std::string msg = m ? std::string(m, n) : std::string("error");
        lua_pop(L, 1);
        throw InstanceError(msg);
    }
}
}  // namespace

void PushObject(lua_State* L, engine::Object* obj) {
    if (!obj) lua_pushnil(L);
    else PushSelf(L, obj);
}

void WriteProperty(lua_State* L, const OverloadSet& setter, engine::Object* target, int valueIdx) {
    // Resolved before PushSelf: with a top of 5, -1 means slot 5, but after the push it would name
    // the target.
    int value = valueIdx > 0 ? valueIdx : lua_gettop(L) + valueIdx + 1;
    PushSelf(L, target);
    try {
        WritePropertyAt(L, setter, lua_gettop(L), value);
    } catch (...) {
        lua_pop(L, 1);
        throw;
    }
    lua_pop(L, 1);
}

void WritePropertyAt(lua_State* L, const OverloadSet& setter, int selfIdx, int valueIdx) {
    int self = selfIdx > 0 ? selfIdx : lua_gettop(L) + selfIdx + 1;
    int value = valueIdx > 0 ? valueIdx : lua_gettop(L) + valueIdx + 1;
    int top = lua_gettop(L);
    lua_pushvalue(L, self);
    lua_pushvalue(L, value);
    try {
        CallThunk(L, setter, 2, 0);
    } catch (...) {
        // Restores the height recorded on entry, whatever the failed call left behind.
        lua_settop(L, top);
        throw;
    }
    lua_settop(L, top);
}

// On success one value is left on the stack for the caller; on failure the target and the error
// are both gone before the exception leaves.
void ReadProperty(lua_State* L, const OverloadSet& getter, engine::Object* target) {
    PushSelf(L, target);
    CallThunk(L, getter, 1, 1);
}

namespace {
// The elements live in a table held by reference, indices 1..n (the reference goes
// with its environment, whichever thread of it made the list).
class ValueList final : public ArraySource {
public:
    ValueList(Ref table, size_t n) : table_(std::move(table)), n_(n) {}
    // The count is stored because Lua's own length is unreliable for a table with nil holes. A
    // list whose reference is no longer valid reads as empty.
    size_t length() const override { return table_.valid() ? n_ : 0; }
    void PushElement(lua_State* L, size_t i) const override {
        table_.Push(L);
        // Positions start at 0 here and at 1 in the table. The table is then removed from below
        // the element.
        lua_rawgeti(L, -1, static_cast<int>(i + 1));
        lua_remove(L, -2);
    }
    void StoreElement(lua_State* L, size_t i, int idx) override {
        int abs = idx > 0 ? idx : lua_gettop(L) + idx + 1;
        table_.Push(L);
        lua_pushvalue(L, abs);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
        lua_pop(L, 1);
    }
    const void* storage() const override { return this; }

private:
    Ref table_;
    size_t n_;
};
}  // namespace

void ToValueList(lua_State* L, size_t n) {
    // The reference is taken before the pop, which could otherwise leave the table to the
    // collector. For {1, nil, 3} and n = 3 the list keeps length 3.
    auto list = std::make_shared<ValueList>(Ref(CoreOf(L), L, -1), n);
    lua_pop(L, 1);
    PushArray(L, std::move(list));
}

const std::vector<std::string>& TransformPropertyOrder() {
    static const std::vector<std::string> order = {
        "anchorMin", "anchorMax", "pivot", "sizeDelta", "localPosition", "anchoredPosition", "anchoredPosition3D",
        "localRotation", "localEulerAngles", "localScale"};
    return order;
}

// Call this last, once all properties are written: the callbacks see the final values and run
// before activation. The components are gathered before the first callback, so one added by a
// callback is not visited.
void FinishInstance(engine::GameObject* root, bool active) {
    std::vector<engine::Component*> all;
    root->GetComponentsInChildren<engine::Component>(all, true);
    for (auto* c : all)
        if (auto* r = dynamic_cast<engine::ISerializationCallbackReceiver*>(c)) r->OnAfterDeserialize();
    root->SetActive(active);
}

engine::GameObject* CreateInactive(const std::string& name, engine::GameObject* parent) {
    auto* go = engine::GameObject::Create(name, parent);
    go->SetActive(false);
    return go;
}

}  // namespace lua
