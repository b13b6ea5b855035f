/*
 * Exposes engine objects, components, math values and static services to Lua. RegisterEngineLua
 * describes each class to the Registry through lambdas, member pointers and raw functions; the raw
 * ones handle calls where the script picks the class or the result type is known only at run time.
 * They receive the Lua state and the index of the first argument, turn a class table into its
 * ClassInfo with ClassOfTable, and use that record's function pointers to test or create objects.
 * Engine objects reach Lua in boxes holding weak references, so a box can outlive its object and
 * the helpers have to cope with dead ones.
 */
#include "platform/lua/EngineExports.h"
#include "platform/lua/LuaListener.h"

#include <stdexcept>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/AsyncOperation.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/FindObjects.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/lua/Instancing.h"
#include "platform/lua/LuaRoutine.h"
#include "platform/math/Vector2Int.h"
#include "platform/lua/ObjectCloner.h"
#include "platform/lua/Registry.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Gradient.h"

namespace lua {

// Returns null when the value is no table or its __class is no userdata, so callers test the
// result instead of handling an error. lua_getfield honours metamethods, so a table that inherits
// __class through __index resolves too. The stack is left as it was found.
const ClassInfo* ClassOfTable(lua_State* L, int idx) {
    if (!lua_istable(L, idx)) return nullptr;
    lua_getfield(L, idx, "__class");
    auto* cls = static_cast<const ClassInfo*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return cls;
}

namespace {
using engine::GameObject;

// go:AddComponent(ClassTable) → the new component.
int AddComponentLua(lua_State* L, int first) {
    // For a method, first is the argument after self, so self sits one slot below it.
    GameObject* go = Convert<GameObject*>::Get(L, first - 1);
    const ClassInfo* cls = ClassOfTable(L, first);
    if (!go) return luaL_error(L, "AddComponent on a destroyed GameObject");
    // addComponent is set only for classes that have a component factory, so a plain value class
    // or an enum table is refused here as well as a non-class argument.
    if (!cls || !cls->addComponent) return luaL_error(L, "AddComponent: argument #1 is not a component class");
    engine::Object* c = static_cast<engine::Object*>(cls->addComponent(go));
    // The box is labelled with the class the script asked for and gets a weak reference, so
    // holding it in Lua does not keep the component alive.
    PushBox(L, cls, BoxKind::Object, c, c->weak_from_this());
    return 1;
}

// The game object a GameObject or Component box stands for, or null.
GameObject* OwnerAt(lua_State* L, int idx) {
    Box* b = ToBox(L, idx);
    if (!b || b->kind != BoxKind::Object) return nullptr;
    // Two checks are needed: the lock fails once the object has been freed, while IsDestroyed
    // catches one that is destroyed but still held by some other shared pointer. The lock lasts
    // only for this call; the pointer returned owns nothing.
    auto s = b->obj.lock();
    if (!s || s->IsDestroyed()) return nullptr;
    if (auto* g = dynamic_cast<GameObject*>(s.get())) return g;
    if (auto* c = dynamic_cast<engine::Component*>(s.get())) return c->gameObject();
    return nullptr;
}

// Engine.Object.Instantiate(original [, parent]): a clone of a game object (or of a
// component's object, returning the copy's matching component), or a new instance
// of a prefab, under parent (a Transform or GameObject; nil: the scene root).
int InstantiateLua(lua_State* L, int first) {
    Box* b = ToBox(L, first);
    // The shared pointer is held until the function returns, so the original stays alive while
    // hooks and cloning run.
    auto original = b && b->kind == BoxKind::Object ? b->obj.lock() : nullptr;
    if (!original || original->IsDestroyed()) throw InstanceError("the object to instantiate is null or destroyed");
    GameObject* parent = lua_isnoneornil(L, first + 1) ? nullptr : OwnerAt(L, first + 1);
    // A null parent means the scene root further down, so an argument that was given but resolves
    // to nothing must fail here; otherwise the copy would silently land at the root.
    if (!lua_isnoneornil(L, first + 1) && !parent) throw InstanceError("the parent is no live Transform or GameObject");
    // The walk goes from the object's own class towards its bases, so the most derived instantiate
    // hook wins. It comes before the generic cases below, which lets a class with a hook replace
    // the default prefab or clone behaviour.
    for (const ClassInfo* c = DynamicClassOf(original.get(), nullptr); c; c = c->base)
        if (c->instantiate) {
            PushObject(L, c->instantiate(L, original.get(), parent));
            return 1;
        }
    if (auto* prefab = dynamic_cast<engine::Prefab*>(original.get())) {
        PushObject(L, prefab->Instantiate(parent));
        return 1;
    }
    if (auto* go = dynamic_cast<GameObject*>(original.get())) {
        PushObject(L, CloneGameObject(L, go, parent));
        return 1;
    }
    // Components cannot be cloned alone: the whole owning object is cloned and the counterpart is
    // picked by position. If the owner holds three components and comp is the last, index is 2 and
    // the copy's components()[2] is returned.
    if (auto* comp = dynamic_cast<engine::Component*>(original.get())) {
        GameObject* owner = comp->gameObject();
        const auto& from = owner->components();
        size_t index = 0;
        while (index < from.size() && from[index].get() != comp) ++index;
        GameObject* copy = CloneGameObject(L, owner, parent);
        // The bounds check covers a copy with fewer components than the original, and also a comp
        // missing from its owner's list, which leaves index equal to the list size. Null is pushed
        // in those cases.
        PushObject(L, index < copy->components().size() ? copy->components()[index].get() : nullptr);
        return 1;
    }
    // The class is dereferenced straight away here, so Engine.Object's class is passed as the
    // second argument where the hook loop above could pass null and simply not run.
    throw InstanceError("a " + DynamicClassOf(original.get(), &ClassOf<engine::Object>())->fullName +
                        " cannot be instantiated");
}

// Engine.Object.FindObjectOfType(Class [, includeInactive]).
int FindObjectOfTypeLua(lua_State* L, int first) {
    const ClassInfo* cls = ClassOfTable(L, first);
    // isInstance is the run-time type test of engine object classes; a value type or enum has none
    // and is rejected before the scene is walked.
    if (!cls || !cls->isInstance) return luaL_error(L, "FindObjectOfType: argument #1 is not an engine object class");
    // lua_toboolean gives false for a missing argument, so inactive objects are left out unless
    // the script asks for them.
    bool inactive = lua_toboolean(L, first + 1);
    engine::Object* found = nullptr;
    engine::ForEachSceneObject(
        [&](GameObject* go) {
            // The game object itself is tested before its components, so Engine.GameObject can be
            // searched for too. In the component loop, !found keeps the first match, since that
            // loop runs on to the end of the list. Components already marked for destruction are
            // passed over.
            if (cls->isInstance(go)) found = go;
            for (auto& c : go->components())
                if (!found && !c->IsDestroyRequested() && cls->isInstance(c.get())) found = c.get();
            // The callback reports true as soon as this object or one of its components has
            // matched.
            return found != nullptr;
        },
        inactive);
    PushObject(L, found);
    return 1;
}

// obj:GetComponentInParent(Class [, includeInactive]).
int GetComponentInParentLua(lua_State* L, int first) {
    const ClassInfo* cls = ClassOfTable(L, first);
    bool inactive = lua_toboolean(L, first + 1);
    // The search starts at the object itself, not at its parent. A dead self or an unusable class
    // makes the condition false at once, so the call ends in nil instead of an error.
    for (GameObject* go = OwnerAt(L, first - 1); go && cls && cls->isInstance; go = go->parent()) {
        // continue still steps to the parent, so an inactive object is skipped without ending the
        // climb: with an inactive child under an active parent, the parent's components are still
        // searched.
        if (!inactive && !go->activeInHierarchy()) continue;
        for (auto& c : go->components())
            if (!c->IsDestroyRequested() && cls->isInstance(c.get())) {
                PushObject(L, c.get());
                return 1;
            }
    }
    lua_pushnil(L);
    return 1;
}

// A row or column index of a 4x4 matrix, refused outside 0..3.
int CheckedIndex(int i) {
    // Handing the index back lets the check sit inside the matrix call itself, as in
    // m.GetColumn(CheckedIndex(c)). Indices are zero-based, unlike Lua tables: 3 passes, while 4
    // throws with the text "Matrix4x4 index 4 is not 0..3".
    if (i < 0 || i > 3) throw std::out_of_range("Matrix4x4 index " + std::to_string(i) + " is not 0..3");
    return i;
}

// One body serves GetComponent (false) and GetComponentInChildren (true), on both game objects and
// components. The first component that passes isInstance is returned; no match, a dead self or a
// bad class gives nil, whereas AddComponentLua raises an error.
template <bool Children>
int GetComponentLua(lua_State* L, int first) {
    GameObject* go = nullptr;
    if (Box* b = ToBox(L, first - 1)) {
        // An expired reference locks to null, and dynamic_cast of null is null, so go stays null
        // and the nil return below handles it.
        auto s = b->obj.lock();
        if (auto* g = dynamic_cast<GameObject*>(s.get())) go = g;
        else if (auto* c = dynamic_cast<engine::Component*>(s.get())) go = c->gameObject();
    }
    const ClassInfo* cls = ClassOfTable(L, first);
    if (!go || !cls || !cls->isInstance) { lua_pushnil(L); return 1; }
    // The class is known only at run time while the engine's lookups are templates on a C++ type,
    // so every component is gathered first and then filtered with isInstance.
    std::vector<engine::Component*> all;
    // Only the child search reads the second argument, which includes inactive objects; if missing
    // it counts as false.
    if constexpr (Children) go->GetComponentsInChildren<engine::Component>(all, lua_toboolean(L, first + 1));
    else all = go->GetComponents<engine::Component>();
    for (auto* c : all)
        if (cls->isInstance(c)) {
            // The box should carry the component's actual class, so that members of the derived
            // class resolve even when a base was asked for: a query for Engine.Behaviour that hits
            // an exposed subclass yields a box of that subclass. Find returns null for a type that
            // was never given a name, and then the requested class is used.
            const ClassInfo* dyn = ClassTable::Get().Find(typeid(*c));
            PushBox(L, dyn ? dyn : cls, BoxKind::Object, c, c->weak_from_this());
            return 1;
        }
    lua_pushnil(L);
    return 1;
}
}  // namespace

// Describes classes to the registry and needs no Lua state of its own. Method, Static and Property
// take typed callables; RawMethod and RawStatic take functions that read the Lua stack themselves.
// A Property given one callable has only a getter, so scripts cannot assign it.
void RegisterEngineLua(Registry& r) {
    ExposeListenerEvent(r);
    // IsNull takes an optional so that nil is accepted as an argument and answers true. An object
    // whose destruction has been requested counts as null as well, even while its memory is still
    // there.
    r.Class<engine::Object>("Engine.Object")
        .Property("name", [](engine::Object& o) { return o.name; }, [](engine::Object& o, std::string n) { o.name = n; })
        .Method("GetInstanceID", &engine::Object::GetInstanceID)
        .Static("Destroy", [](engine::Object* o) { engine::Object::Destroy(o); })
        .RawStatic("Instantiate", &InstantiateLua)
        .RawStatic("FindObjectOfType", &FindObjectOfTypeLua)
        .Static("IsNull", [](std::optional<engine::Object*> o) { return !o || !*o || (*o)->IsDestroyRequested(); });
    // gameObject returns the object itself, so a script can write x.gameObject without knowing
    // whether x is a game object or a component.
    r.Class<GameObject, engine::Object>("Engine.GameObject")
        .Static("New", [](std::string name) { return GameObject::Create(name); })
        .Static("Find", [](std::string name) { return GameObject::Find(name); })
        .Method("SetActive", &GameObject::SetActive)
        .Property("activeSelf", [](GameObject& g) { return g.activeSelf(); })
        .Property("activeInHierarchy", [](GameObject& g) { return g.activeInHierarchy(); })
        .Property("transform", [](GameObject& g) { return g.transform(); })
        .Property("gameObject", [](GameObject& g) { return &g; })
        .RawMethod("AddComponent", &AddComponentLua)
        .RawMethod("GetComponent", &GetComponentLua<false>)
        .RawMethod("GetComponentInChildren", &GetComponentLua<true>)
        .RawMethod("GetComponentInParent", &GetComponentInParentLua);
    // Component does not derive from GameObject, so member lookup through the bases would not find
    // the search methods there; they are registered again with the same functions, which accept
    // either kind of self.
    r.Class<engine::Component, engine::Object>("Engine.Component")
        .RawMethod("GetComponent", &GetComponentLua<false>)
        .RawMethod("GetComponentInChildren", &GetComponentLua<true>)
        .RawMethod("GetComponentInParent", &GetComponentInParentLua)
        .Property("gameObject", [](engine::Component& c) { return c.gameObject(); })
        .Property("transform", [](engine::Component& c) { return c.transform(); });
    // enabled is the component's own switch and can be set; isActiveAndEnabled has no setter.
    r.Class<engine::Behaviour, engine::Component>("Engine.Behaviour")
        .Property("enabled", [](engine::Behaviour& b) { return b.enabled(); },
                  [](engine::Behaviour& b, bool on) { b.set_enabled(on); })
        .Property("isActiveAndEnabled", [](engine::Behaviour& b) { return b.isActiveAndEnabled(); });
    // Assigning parent and calling SetParent run the same engine call. The local position, scale
    // and rotation are bound as plain members, while position, rotation and the Euler angles go
    // through accessor functions; keep these as properties, since a direct member binding would
    // bypass the setters.
    r.Class<engine::Transform, engine::Component>("Engine.Transform")
        .Property("parent", [](engine::Transform& t) { return t.parent(); },
                  [](engine::Transform& t, engine::Transform* p) { t.SetParent(p); })
        .Method("SetParent", [](engine::Transform& t, engine::Transform* p) { t.SetParent(p); })
        .Property("childCount", [](engine::Transform& t) { return t.childCount(); })
        .Method("GetChild", &engine::Transform::GetChild)
        .Method("Find", [](engine::Transform& t, std::string n) { return t.Find(n); })
        .Method("SetAsFirstSibling", &engine::Transform::SetAsFirstSibling)
        .Method("SetAsLastSibling", &engine::Transform::SetAsLastSibling)
        .Method("GetSiblingIndex", &engine::Transform::GetSiblingIndex)
        .Method("SetSiblingIndex", &engine::Transform::SetSiblingIndex)
        .Field("localPosition", &engine::Transform::localPosition)
        .Field("localScale", &engine::Transform::localScale)
        .Field("localRotation", &engine::Transform::localRotation)
        .Property("position", [](engine::Transform& t) { return t.position(); },
                  [](engine::Transform& t, engine::Vector3 p) { t.set_position(p); })
        .Property("rotation", &engine::Transform::rotation, &engine::Transform::set_rotation)
        .Property("eulerAngles", &engine::Transform::eulerAngles, &engine::Transform::set_eulerAngles)
        .Property("localEulerAngles", &engine::Transform::localEulerAngles, &engine::Transform::set_localEulerAngles)
        .Property("lossyScale", &engine::Transform::lossyScale);

    // Value types are bound with Value instead of Class: their box points at the value itself, not
    // at an engine object through a weak reference.
    r.Value<engine::Vector2>("Engine.Vector2")
        .Static("New", [](float x, float y) { return engine::Vector2(x, y); })
        .Field("x", &engine::Vector2::x)
        .Field("y", &engine::Vector2::y);
    r.Value<engine::Vector2Int>("Engine.Vector2Int")
        .Static("New", [](int x, int y) { return engine::Vector2Int(x, y); })
        .Field("x", &engine::Vector2Int::x)
        .Field("y", &engine::Vector2Int::y);
    // The default stands in for a missing z, so New(1, 2) gives (1, 2, 0).
    r.Value<engine::Vector3>("Engine.Vector3")
        .Static("New", [](float x, float y, float z) { return engine::Vector3(x, y, z); }, Defaults{0})
        .Field("x", &engine::Vector3::x)
        .Field("y", &engine::Vector3::y)
        .Field("z", &engine::Vector3::z);
    // Two defaults cover z and w: New(1, 2) gives (1, 2, 0, 0) and New(1, 2, 3) gives (1, 2, 3,
    // 0).
    r.Value<engine::Vector4>("Engine.Vector4")
        .Static("New", [](float x, float y, float z, float w) { return engine::Vector4(x, y, z, w); }, Defaults{0, 0})
        .StaticProperty("zero", [] { return engine::Vector4::zero(); })
        .StaticProperty("one", [] { return engine::Vector4::one(); })
        .Field("x", &engine::Vector4::x)
        .Field("y", &engine::Vector4::y)
        .Field("z", &engine::Vector4::z)
        .Field("w", &engine::Vector4::w);
    // Channels are bytes, 0 to 255, and New has no default here, so alpha must be passed;
    // Engine.Color below fills it in.
    r.Value<engine::Color32>("Engine.Color32")
        .Static("New", [](uint8_t cr, uint8_t cg, uint8_t cb, uint8_t ca) { return engine::Color32(cr, cg, cb, ca); })
        .Field("r", &engine::Color32::r)
        .Field("g", &engine::Color32::g)
        .Field("b", &engine::Color32::b)
        .Field("a", &engine::Color32::a);
    // A value when a field holds it by value; curves held by the host are reached in place.
    r.Value<engine::AnimationCurve>("Engine.AnimationCurve")
        .Static("New", [] { return engine::AnimationCurve(); })
        .Static("Linear", &engine::AnimationCurve::Linear)
        .Static("EaseInOut", &engine::AnimationCurve::EaseInOut)
        .Method("Evaluate", &engine::AnimationCurve::Evaluate)
        .Method("AddKey", [](engine::AnimationCurve& c, float time, float value) { return c.AddKey(time, value); })
        .Method("RemoveKey", &engine::AnimationCurve::RemoveKey)
        .Property("length", [](engine::AnimationCurve& c) { return c.length(); })
        .Field("preWrapMode", &engine::AnimationCurve::preWrapMode)
        .Field("postWrapMode", &engine::AnimationCurve::postWrapMode);
    // Only sampling is registered: there is no New and no access to the gradient's keys.
    r.Value<engine::Gradient>("Engine.Gradient").Method("Evaluate", &engine::Gradient::Evaluate);
    // Once and Clamp share the value 1, so a number read back from a curve cannot tell which of
    // the two names was used.
    r.Enum<engine::WrapMode>("Engine.WrapMode",
                             {{"Default", 0}, {"Once", 1}, {"Clamp", 1}, {"Loop", 2}, {"PingPong", 4}, {"ClampForever", 8}});
    // Element access takes the row first: Get(0, 3) reads row 0, column 3. Every row or column
    // index coming from a script passes through CheckedIndex before it reaches the matrix.
    // SetColumn, SetRow and Set write into the matrix they are called on, while a:Multiply(b)
    // returns a * b as a new value, so operand order matters.
    r.Value<engine::Matrix4x4>("Engine.Matrix4x4")
        .StaticProperty("identity", [] { return engine::Matrix4x4::identity(); })
        .StaticProperty("zero", [] { return engine::Matrix4x4::zero(); })
        .Static("TRS", &engine::Matrix4x4::TRS)
        .Static("Translate", &engine::Matrix4x4::Translate)
        .Static("Rotate", &engine::Matrix4x4::Rotate)
        .Static("Scale", &engine::Matrix4x4::Scale)
        .Property("inverse", [](engine::Matrix4x4& m) { return m.inverse(); })
        .Property("transpose", [](engine::Matrix4x4& m) { return m.transpose(); })
        .Property("determinant", [](engine::Matrix4x4& m) { return m.determinant(); })
        .Method("GetColumn", [](engine::Matrix4x4& m, int c) { return m.GetColumn(CheckedIndex(c)); })
        .Method("GetRow", [](engine::Matrix4x4& m, int r) { return m.GetRow(CheckedIndex(r)); })
        .Method("SetColumn", [](engine::Matrix4x4& m, int c, engine::Vector4 v) { m.SetColumn(CheckedIndex(c), v); })
        .Method("SetRow", [](engine::Matrix4x4& m, int r, engine::Vector4 v) { m.SetRow(CheckedIndex(r), v); })
        .Method("Get", [](engine::Matrix4x4& m, int r, int c) { return m(CheckedIndex(r), CheckedIndex(c)); })
        .Method("Set", [](engine::Matrix4x4& m, int r, int c, float v) { m(CheckedIndex(r), CheckedIndex(c)) = v; })
        .Method("MultiplyPoint", &engine::Matrix4x4::MultiplyPoint)
        .Method("MultiplyPoint3x4", &engine::Matrix4x4::MultiplyPoint3x4)
        .Method("MultiplyVector", &engine::Matrix4x4::MultiplyVector)
        .Method("Multiply", [](engine::Matrix4x4& a, engine::Matrix4x4 b) { return a * b; });
    // No New is registered; Euler is the factory offered, and the four components can be read and
    // written as fields.
    r.Value<engine::Quaternion>("Engine.Quaternion")
        .Static("Euler", [](float x, float y, float z) { return engine::Quaternion::Euler(x, y, z); })
        .Field("x", &engine::Quaternion::x)
        .Field("y", &engine::Quaternion::y)
        .Field("z", &engine::Quaternion::z)
        .Field("w", &engine::Quaternion::w);
    // Alpha defaults to 1, so New(1, 0, 0) is opaque red.
    r.Value<engine::Color>("Engine.Color")
        .Static("New", [](float cr, float cg, float cb, float ca) { return engine::Color(cr, cg, cb, ca); }, Defaults{1})
        .Field("r", &engine::Color::r)
        .Field("g", &engine::Color::g)
        .Field("b", &engine::Color::b)
        .Field("a", &engine::Color::a);
    // Spans are made by the From functions, one per unit, and read back in seconds: FromMinutes(2)
    // has a TotalSeconds of 120.
    r.Value<engine::TimeSpan>("Engine.TimeSpan")
        .Static("FromSeconds", &engine::TimeSpan::FromSeconds)
        .Static("FromMilliseconds", &engine::TimeSpan::FromMilliseconds)
        .Static("FromMinutes", &engine::TimeSpan::FromMinutes)
        .Static("FromHours", &engine::TimeSpan::FromHours)
        .Static("FromDays", &engine::TimeSpan::FromDays)
        .Property("TotalSeconds", [](engine::TimeSpan& t) { return t.TotalSeconds(); });
    // A script can ask whether the routine still runs, but this class offers no way to stop it.
    r.Value<engine::RoutineHandle>("Engine.Coroutine")
        .Property("IsRunning", [](engine::RoutineHandle& h) { return h.IsRunning(); });

    // Both properties are getters only, so a script can poll an operation but not alter it.
    r.Class<engine::AsyncOperation>("Engine.AsyncOperation")
        .Property("isDone", [](engine::AsyncOperation& o) { return o.isDone(); })
        .Property("progress", [](engine::AsyncOperation& o) { return o.progress(); });

    // Used through static properties, with no instance involved. timeScale is the one entry with a
    // setter; the clocks and the frame count are read-only.
    r.Class<engine::Time>("Engine.Time")
        .StaticProperty("time", [] { return engine::Time::time(); })
        .StaticProperty("timeSinceLevelLoad", [] { return engine::Time::timeSinceLevelLoad(); })
        .StaticProperty("unscaledTime", [] { return engine::Time::unscaledTime(); })
        .StaticProperty("deltaTime", [] { return engine::Time::deltaTime(); })
        .StaticProperty("unscaledDeltaTime", [] { return engine::Time::unscaledDeltaTime(); })
        .StaticProperty("realtimeSinceStartup", [] { return engine::Time::realtimeSinceStartup(); })
        .StaticProperty("frameCount", [] { return engine::Time::frameCount(); })
        .StaticProperty("timeScale", [] { return engine::Time::timeScale(); }, [](float s) { engine::Time::set_timeScale(s); });
    // targetFrameRate is the only writable property here; the paths and state flags have getters
    // alone.
    r.Class<engine::Application>("Engine.Application")
        .StaticProperty("platform", [] { return engine::Application::platform(); })
        .StaticProperty("isPlaying", [] { return engine::Application::isPlaying(); })
        .StaticProperty("persistentDataPath", [] { return engine::Application::persistentDataPath(); })
        .StaticProperty("streamingAssetsPath", [] { return engine::Application::streamingAssetsPath(); })
        .StaticProperty("dataPath", [] { return engine::Application::dataPath(); })
        .StaticProperty("targetFrameRate", [] { return engine::Application::targetFrameRate(); },
                        [](int f) { engine::Application::set_targetFrameRate(f); })
        .Static("Quit", [] { engine::Application::Quit(); });
    // The getters' defaults fill in the fallback argument, so GetInt("k") calls the engine with 0
    // as its second argument. The setters have no defaults, so the value must be given.
    r.Class<engine::PlayerPrefs>("Engine.PlayerPrefs")
        .Static("GetInt", &engine::PlayerPrefs::GetInt, Defaults{0})
        .Static("SetInt", &engine::PlayerPrefs::SetInt)
        .Static("GetFloat", &engine::PlayerPrefs::GetFloat, Defaults{0})
        .Static("SetFloat", &engine::PlayerPrefs::SetFloat)
        .Static("GetString", &engine::PlayerPrefs::GetString, Defaults{""})
        .Static("SetString", &engine::PlayerPrefs::SetString)
        .Static("HasKey", &engine::PlayerPrefs::HasKey)
        .Static("DeleteKey", &engine::PlayerPrefs::DeleteKey)
        .Static("Save", &engine::PlayerPrefs::Save);
    // Each function takes a string parameter, so it is the binding's argument conversion that
    // decides what a script may pass as a message.
    r.Class<engine::Debug>("Engine.Debug")
        .Static("Log", [](std::string m) { engine::Debug::Log(m); })
        .Static("LogWarning", [](std::string m) { engine::Debug::LogWarning(m); })
        .Static("LogError", [](std::string m) { engine::Debug::LogError(m); });
    // Routine markers need a Lua state, which does not exist as far as this function knows, so
    // their installation is handed over as a callback that receives the state of the created
    // environment.
    r.OnEnvCreated([](lua_State* L) { InstallRoutineMarkers(L); });
}

}  // namespace lua
