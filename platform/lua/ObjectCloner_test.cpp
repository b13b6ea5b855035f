/*
 * Checks cloning both through the host function and through Engine.Object.Instantiate in Lua. A
 * test component records what reaches it and when, so the tests can tell copied fields, remapped
 * references and the order of the callbacks apart. Each test starts with unloaded scenes and a new
 * environment, while class exposure happens once for the process.
 */
#include "platform/lua/ObjectCloner.h"

#include <gtest/gtest.h>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/ISerializationCallbackReceiver.h"
#include "platform/core/Scene.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Env.h"
#include "platform/lua/Instancing.h"
#include "platform/lua/Registry.h"

namespace lua {
namespace {

using engine::GameObject;
using engine::Handle;

// Its fields cover the kinds of value a clone treats differently: plain values, references to
// components and objects, a list of references, and one field that must stay behind.
struct Link : engine::Behaviour, engine::ISerializationCallbackReceiver {
    int m_Level = 0;
    std::string m_Tag;
    Handle<Link> m_Next;
    Handle<GameObject> m_Outside;
    std::vector<Handle<engine::Transform>> m_Targets;
    int notSerialized = 0;  // exposed without an m_ name: not copied
    // levelAtAwake starts at -1 so that "Awake never ran" differs from "Awake saw level 0". The
    // counters show how often each serialization callback ran.
    int levelAtAwake = -1, before = 0, after = 0;
    void Awake() override { levelAtAwake = m_Level; }
    void OnBeforeSerialize() override { ++before; }
    void OnAfterDeserialize() override { ++after; }
};

struct Hidden : engine::Component {};  // not exposed: cannot be cloned

void Expose() {
    // The registry outlives a single test, and exposing a member again appends another overload to
    // the same set, so this must run only once.
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = Registry::Get();
    RegisterEngineLua(r);
    r.Class<Link, engine::Behaviour>("Test.Link")
        .Field("m_Level", &Link::m_Level)
        .Field("m_Tag", &Link::m_Tag)
        .Field("m_Next", &Link::m_Next)
        .Field("m_Outside", &Link::m_Outside)
        .Field("m_Targets", &Link::m_Targets)
        .Field("notSerialized", &Link::notSerialized)
        .Property("levelAtAwake", [](Link& l) { return l.levelAtAwake; });
}

struct ObjectClonerTest : ::testing::Test {
    engine::TestEngine engine;
    std::shared_ptr<Env> env;
    void SetUp() override {
        // Exposure comes before Env::Create, because an environment installs the registered
        // classes when it is made. Scenes are shared between tests, so leftovers are unloaded
        // first.
        Expose();
        engine::SceneManager::UnloadAll();
        env = Env::Create();
    }
    void TearDown() override {
        engine::SceneManager::UnloadAll();
        // Guarded so that a test may dispose of the environment itself.
        if (env->alive()) env->Dispose();
    }
};

TEST_F(ObjectClonerTest, DeepCopiesWithReferencesRemappedInsideTheCopy) {
    GameObject* outside = GameObject::Create("outside");
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root);
    GameObject* b = GameObject::Create("b", a);
    // An inactive b checks two things at once: its own flag is copied, and its component is not
    // awoken when the copy's root activates.
    b->SetActive(false);
    root->transform()->localPosition = {1, 2, 3};
    auto* la = a->AddComponent<Link>();
    auto* lb = b->AddComponent<Link>();
    la->m_Level = 4;
    la->m_Tag = "first";
    la->m_Next = lb;
    la->m_Outside = outside;
    // One entry for each outcome of remapping: inside the tree, outside it, and empty.
    la->m_Targets = {b->transform(), outside->transform(), nullptr};
    la->notSerialized = 9;
    // Closes a cycle between the two links. It can be copied only because both copies exist before
    // any field is written.
    lb->m_Next = la;
    lb->set_enabled(false);

    GameObject* copy = CloneGameObject(env->L(), root, nullptr);
    EXPECT_EQ(copy->name, "root(Clone)");
    EXPECT_EQ(copy->transform()->localPosition, (engine::Vector3{1, 2, 3}));
    ASSERT_EQ(copy->children().size(), 1u);
    GameObject* ca = copy->children()[0].get();
    ASSERT_EQ(ca->children().size(), 1u);
    GameObject* cb = ca->children()[0].get();
    EXPECT_EQ(ca->name, "a");
    EXPECT_FALSE(cb->activeSelf());
    auto* ca_link = ca->GetComponent<Link>();
    auto* cb_link = cb->GetComponent<Link>();
    ASSERT_NE(ca_link, nullptr);
    ASSERT_NE(cb_link, nullptr);
    // Together with the remapped references below, this shows that the links found are new
    // components and not the originals moved or shared.
    EXPECT_NE(ca_link, la);
    EXPECT_EQ(ca_link->m_Level, 4);
    EXPECT_EQ(ca_link->m_Tag, "first");
    EXPECT_EQ(ca_link->m_Next.get(), cb_link);     // inside: remapped
    EXPECT_EQ(cb_link->m_Next.get(), ca_link);
    EXPECT_EQ(ca_link->m_Outside.get(), outside);  // outside: kept
    ASSERT_EQ(ca_link->m_Targets.size(), 3u);  // the empty slot is kept
    EXPECT_EQ(ca_link->m_Targets[2].get(), nullptr);
    EXPECT_EQ(ca_link->m_Targets[0].get(), cb->transform());
    EXPECT_EQ(ca_link->m_Targets[1].get(), outside->transform());
    // Zero is the member's initial value; the 9 set on the original must not arrive.
    EXPECT_EQ(ca_link->notSerialized, 0);
    EXPECT_FALSE(cb_link->enabled());
    EXPECT_EQ(ca_link->levelAtAwake, 4);  // fields set before Awake
    EXPECT_EQ(cb_link->levelAtAwake, -1);  // inactive: not awoken
    EXPECT_EQ(la->before, 1);
    // One call on each side: the original before its fields are read, the copy after its fields
    // are written.
    EXPECT_EQ(ca_link->after, 1);
    // The original is untouched.
    EXPECT_EQ(la->m_Next.get(), lb);
}

TEST_F(ObjectClonerTest, LuaInstantiateOfObjectsComponentsAndUnexposedParts) {
    GameObject* root = GameObject::Create("root");
    GameObject* parent = GameObject::Create("parent");
    // A level of 2 differs from the default 0, so the script's linkLevel proves that the field was
    // copied.
    root->AddComponent<Link>()->m_Level = 2;
    env->Globals().Set("root", root);
    env->Globals().Set("parent", parent);
    // The script leaves its results in globals for the host to check. Instantiating a component
    // must yield the matching component on a new object, and pcall turns the error for nil into a
    // false result with a message.
    env->DoChunk(R"(
        local c = Engine.Object.Instantiate(root, parent.transform)
        underParent = c.transform.parent == parent.transform
        local link = Engine.Object.Instantiate(root:GetComponent(Test.Link))
        linkLevel = link.m_Level
        linkIsCopy = link.gameObject ~= root
        ok, err = pcall(Engine.Object.Instantiate, nil)
    )", "test", Table());
    EXPECT_TRUE(env->Globals().Get<bool>("underParent"));
    EXPECT_EQ(env->Globals().Get<int>("linkLevel"), 2);
    EXPECT_TRUE(env->Globals().Get<bool>("linkIsCopy"));
    EXPECT_FALSE(env->Globals().Get<bool>("ok"));
    EXPECT_NE(env->Globals().Get<std::string>("err").find("null or destroyed"), std::string::npos);

    // Counted before the failing clone. The Hidden child goes under root, so it does not change
    // the number of scene roots.
    size_t roots = engine::SceneManager::ActiveScene().roots().size();
    GameObject::Create("child", root)->AddComponent<Hidden>();
    // The failure comes from a child, after the copy's root was already created. An unchanged root
    // count therefore shows that the partial copy was removed.
    EXPECT_THROW(CloneGameObject(env->L(), root, nullptr), InstanceError);
    EXPECT_EQ(engine::SceneManager::ActiveScene().roots().size(), roots);
}

}  // namespace
}  // namespace lua
