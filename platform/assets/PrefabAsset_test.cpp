/*
 * Tests prefabs from JSON description to live instance, using component classes declared here and
 * exposed to Lua. Class registration happens once per process, while the fixture gives each test
 * an emptied scene and a new Lua environment. A test loads JSON through a resolver backed by a
 * map, then instantiates it from a Lua chunk or straight from C++. Chunks leave what they read in
 * globals, which the C++ side then checks. Bad descriptions must fail in Load; a value that only a
 * setter can refuse must fail in Instantiate and leave the scene as it was.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/assets/PrefabAsset.h"
#include "platform/assets/RegisterLua.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/ISerializationCallbackReceiver.h"
#include "platform/core/Scene.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Gradient.h"
#include "platform/math/Vector2Int.h"

namespace engine {
namespace {

// Registered in Expose with the same names and numbers, so a prefab may write either form: "C"
// loads as 2, and a plain 1 loads as B.
enum class Mode { A = 0, B = 1, C = 2 };

// An asset kind of its own, handed out by the test resolver.
struct Swatch : Object {};

// A record field: vertices and triangles, as mesh data is authored.
struct Shape {
    // Filled from nested pairs: [[0, 0], [0, 1], [1, 0]] gives three vertices, and vertices[2].x
    // is 1.
    std::vector<Vector2> vertices;
    std::vector<int> triangles;
};

// Carries one field for each value kind the tests load, plus counters that record when the
// lifecycle callbacks ran. A new field also needs an entry in Expose under the same m_ name, or a
// prefab that sets it is rejected as having an unknown field.
struct Gauge : Behaviour, ISerializationCallbackReceiver {
    bool m_On = false;
    int m_Count = 0;
    // The narrow type gives the range check something to catch: 255 loads, 256 is refused at load
    // instead of wrapping to 0.
    uint8_t m_Small = 0;
    float m_Speed = 0;
    std::string m_Label;
    Mode m_Mode = Mode::A;
    Vector2 m_Offset;
    Vector3 m_Position;
    Vector4 m_UV;
    Color m_Tint;
    Color32 m_Tint32;
    Rect m_Area;
    std::vector<int> m_Steps;
    std::vector<Vector2> m_Points;
    AnimationCurve m_Curve;
    Gradient m_Fade;
    Handle<Swatch> m_Swatch;
    Handle<Gauge> m_Peer;
    // m_Target and m_Anchor are both given the id "leaf". The field type decides what is stored:
    // the GameObject itself here, its Transform in the next field.
    Handle<GameObject> m_Target;
    Handle<Transform> m_Anchor;
    std::vector<Handle<Gauge>> m_Peers;
    // Held by pointer, so a test can compare addresses and see that two instances do not share one
    // record.
    std::shared_ptr<Shape> m_Shape;
    int m_Strict = 0;
    Vector2Int m_Cell;
    // Starts with a value so that null in the prefab has a visible effect. With an empty default,
    // a field that was never set would look the same as one that was cleared.
    std::optional<Vector2> m_Maybe = Vector2(1, 1);

    // -1 means Awake has not run. Zero would not do as the marker, because it is also a valid
    // m_Count.
    int countAtAwake = -1;
    int afterDeserialize = 0, beforeSerialize = 0;
    bool deserializedBeforeAwake = false;
    // Copies the count as Awake sees it, so a 7 here proves the fields were set first; a 0 would
    // mean Awake ran too early.
    void Awake() override { countAtAwake = m_Count; }
    void OnBeforeSerialize() override { ++beforeSerialize; }
    // Runs once the fields are set, so the -4 stored for the leaf gauge reads back as 0. It also
    // notes whether Awake was still to come, which is the order the prefab promises.
    void OnAfterDeserialize() override {
        ++afterDeserialize;
        deserializedBeforeAwake = !awoken();
        if (m_Count < 0) m_Count = 0;  // repairs what the editor stored
    }
};

// Derives from Component directly, showing that a prefab component need not be a Behaviour. It
// also serves as the wrong target for a reference that wants a Gauge.
struct Plain : Component {
    int m_Value = 0;
};

// Registers the engine classes first, then the test classes that name them as bases. The registry
// is shared by the whole process and SetUp calls this for every test, so the flag keeps the
// classes from being registered twice.
void Expose() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = lua::Registry::Get();
    lua::RegisterEngineLua(r);
    RegisterAssetsLua(r);
    r.Class<Swatch, Object>("Test.Swatch");
    // Exposed by the render layer in the host.
    r.Value<Rect>("Engine.Rect").Field("width", &Rect::width);
    r.Enum<Mode>("Test.Gauge.Mode", {{"A", 0}, {"B", 1}, {"C", 2}});
    // Registered as a class but not derived from Component: it can fill a record field, yet naming
    // it as a component type must fail.
    r.Class<Shape>("Test.Shape").Field("vertices", &Shape::vertices).Field("triangles", &Shape::triangles);
    r.Class<Gauge, Behaviour>("Test.Gauge")
        .Field("m_On", &Gauge::m_On)
        .Field("m_Count", &Gauge::m_Count)
        .Field("m_Small", &Gauge::m_Small)
        .Field("m_Speed", &Gauge::m_Speed)
        .Field("m_Label", &Gauge::m_Label)
        .Field("m_Mode", &Gauge::m_Mode)
        .Field("m_Offset", &Gauge::m_Offset)
        .Field("m_Position", &Gauge::m_Position)
        .Field("m_UV", &Gauge::m_UV)
        .Field("m_Tint", &Gauge::m_Tint)
        .Field("m_Tint32", &Gauge::m_Tint32)
        .Field("m_Area", &Gauge::m_Area)
        .Field("m_Steps", &Gauge::m_Steps)
        .Field("m_Points", &Gauge::m_Points)
        .Field("m_Curve", &Gauge::m_Curve)
        .Field("m_Fade", &Gauge::m_Fade)
        .Field("m_Swatch", &Gauge::m_Swatch)
        .Field("m_Peer", &Gauge::m_Peer)
        .Field("m_Target", &Gauge::m_Target)
        .Field("m_Anchor", &Gauge::m_Anchor)
        .Field("m_Peers", &Gauge::m_Peers)
        .Field("m_Shape", &Gauge::m_Shape)
        .Property("m_Strict", [](Gauge& g) { return g.m_Strict; },
                  [](Gauge& g, int v) {
                      // Load does not run setters, so -1 passes there as a valid integer and is
                      // refused only when an instance is built. The failed-build test depends on
                      // this.
                      if (v < 0) throw std::invalid_argument("m_Strict must not be negative");
                      g.m_Strict = v;
                  })
        .Field("m_Cell", &Gauge::m_Cell)
        .Property("m_Maybe", [](Gauge& g) { return g.m_Maybe; }, [](Gauge& g, std::optional<Vector2> v) { g.m_Maybe = v; })
        .Property("countAtAwake", [](Gauge& g) { return g.countAtAwake; })
        .Property("afterDeserialize", [](Gauge& g) { return g.afterDeserialize; });
    r.Class<Plain, Component>("Test.Plain").Field("m_Value", &Plain::m_Value);
}

// Three objects: Panel with the children Leaf and Other. The gauge on Panel refers to "leafGauge",
// which is declared further down, and to itself through "main", so references cannot be resolved
// in reading order. Leaf is inactive and its gauge disabled, to check that both states survive and
// that Awake is held back.
const char* kFullPrefab = R"({
  "name": "Panel", "id": "panel",
  "transform": {"localPosition": [1, 2, 3], "localEulerAngles": [0, 0, 90], "localScale": [2, 2, 1]},
  "components": [
    {"type": "Test.Gauge", "id": "main", "fields": {
      "m_On": true, "m_Count": 7, "m_Small": 255, "m_Speed": 0.5, "m_Label": "spin",
      "m_Mode": "C", "m_Offset": [1.5, -2], "m_Position": [1, 2, 3], "m_UV": [0.25, 0.5, 0.75, 1],
      "m_Tint": [1, 0.5, 0.25, 1], "m_Tint32": [10, 20, 30, 40], "m_Area": [0, 0, 64, 32],
      "m_Steps": [1, 2, 3], "m_Points": [[0, 0], [1, 1]],
      "m_Curve": {"keys": [[0, 0], [1, 2]], "postWrapMode": 2},
      "m_Fade": {"colorKeys": [[1, 0, 0, 0], [0, 0, 1, 1]], "alphaKeys": [[1, 0]]},
      "m_Swatch": {"asset": "Assets/Art/red.swatch"},
      "m_Peer": {"ref": "leafGauge"}, "m_Target": {"ref": "leaf"}, "m_Anchor": {"ref": "leaf"},
      "m_Peers": [{"ref": "leafGauge"}, {"ref": "main"}, null],
      "m_Shape": {"vertices": [[0, 0], [0, 1], [1, 0]], "triangles": [0, 1, 2]},
      "m_Cell": [3, -4], "m_Maybe": null
    }}
  ],
  "children": [
    {"name": "Leaf", "id": "leaf", "active": false,
     "components": [{"type": "Test.Gauge", "id": "leafGauge", "enabled": false, "fields": {"m_Mode": 1, "m_Count": -4}}]},
    {"name": "Other", "components": [{"type": "Test.Plain", "fields": {"m_Value": 3}}]}
  ]
})";

// Sets up the scene, Lua environment and asset map around each test, with short helpers for
// loading prefabs and running scripts.
struct PrefabAssetTest : ::testing::Test {
    // Declared first, so it is constructed before the environment and assets and destroyed after
    // them.
    TestEngine engine;
    std::shared_ptr<lua::Env> env;
    std::map<std::string, std::shared_ptr<Object>> assets;
    void SetUp() override {
        // Comes before the environment is created, because scripts reach the registered classes by
        // global names such as Test.Gauge.
        Expose();
        SceneManager::UnloadAll();
        env = lua::Env::Create();
        assets["Assets/Art/red.swatch"] = std::make_shared<Swatch>();
        assets["Assets/Art/red.swatch"]->name = "red";
    }
    void TearDown() override {
        // Instances go before the environment they were built through is disposed of.
        SceneManager::UnloadAll();
        if (env->alive()) env->Dispose();
    }
    // Looks paths up in the assets map and ignores the wanted class. An unknown path gives null,
    // which Load must report as an asset that does not load. The lambda captures this, so it must
    // not outlive the fixture.
    PrefabAssetResolver Resolver() {
        return [this](const std::string& path, const lua::ClassInfo&) -> std::shared_ptr<Object> {
            auto it = assets.find(path);
            return it == assets.end() ? nullptr : it->second;
        };
    }
    // The path is fixed because the error tests expect each message to start with it.
    std::shared_ptr<PrefabAsset> Load(const std::string& json) { return PrefabAsset::Load("Assets/UI/panel.prefab", json, Resolver()); }
    void Run(const std::string& code) { env->DoChunk(code, "test", lua::Table()); }
    // Reads a variable that a chunk assigned without local.
    template <class T> T Global(const char* n) { return env->Globals().Get<T>(n); }
    // Counts the root objects of the active scene, which shows whether a failed build left
    // anything behind.
    size_t RootCount() { return SceneManager::ActiveScene().roots().size(); }
};

TEST_F(PrefabAssetTest, EveryFieldKindReadsBackFromLua) {
    auto prefab = Load(kFullPrefab);
    // Passed as Object*, the type the instantiate hook takes. The local shared_ptr keeps the asset
    // alive while the script uses it.
    env->Globals().Set("prefab", static_cast<Object*>(prefab.get()));
    // Lists are indexed from 0 here, unlike plain Lua tables, and # counts null entries too, so
    // m_Peers has length 3 with nil at index 2.
    Run(R"(
        local go = Engine.Object.Instantiate(prefab)
        local g = go:GetComponent(Test.Gauge)
        local t = go.transform
        name = go.name
        on, count, small, speed, label, mode = g.m_On, g.m_Count, g.m_Small, g.m_Speed, g.m_Label, g.m_Mode
        ox, oy = g.m_Offset.x, g.m_Offset.y
        pz = g.m_Position.z
        uvx, uvw = g.m_UV.x, g.m_UV.w
        tg, t32b = g.m_Tint.g, g.m_Tint32.b
        aw = g.m_Area.width
        steps = g.m_Steps[0] .. "," .. g.m_Steps[1] .. "," .. g.m_Steps[2]
        p2y = g.m_Points[1].y
        curveHalf = g.m_Curve:Evaluate(0.5)
        curveLoop = g.m_Curve:Evaluate(1.5)
        fadeMid = g.m_Fade:Evaluate(0.5).r
        swatch = g.m_Swatch.name
        local leaf = t:Find("Leaf").gameObject
        peerIsLeaf = g.m_Peer == leaf:GetComponent(Test.Gauge)
        targetIsLeaf = g.m_Target == leaf
        anchorIsLeaf = g.m_Anchor == leaf.transform
        peers = #g.m_Peers
        peersSelf = g.m_Peers[1] == g
        peerNull = g.m_Peers[2] == nil
        triangles = #g.m_Shape.triangles
        v2x = g.m_Shape.vertices[2].x
        lx, ly, lz = t.localPosition.x, t.localPosition.y, t.localPosition.z
        ez = t.localEulerAngles.z
        sx = t.localScale.x
        leafActive = leaf.activeSelf
        local lg = leaf:GetComponent(Test.Gauge)
        leafEnabled, leafMode, leafCount = lg.enabled, lg.m_Mode, lg.m_Count
        leafAwake = lg.countAtAwake
        plain = t:Find("Other").gameObject:GetComponent(Test.Plain).m_Value
        countAtAwake, after = g.countAtAwake, g.afterDeserialize
    )");
    EXPECT_EQ(Global<std::string>("name"), "Panel");
    EXPECT_TRUE(Global<bool>("on"));
    EXPECT_EQ(Global<int>("count"), 7);
    EXPECT_EQ(Global<int>("small"), 255);
    EXPECT_EQ(Global<double>("speed"), 0.5);
    EXPECT_EQ(Global<std::string>("label"), "spin");
    EXPECT_EQ(Global<int>("mode"), 2);
    EXPECT_EQ(Global<double>("ox"), 1.5);
    EXPECT_EQ(Global<double>("oy"), -2);
    EXPECT_EQ(Global<double>("pz"), 3);
    EXPECT_EQ(Global<double>("uvx"), 0.25);
    EXPECT_EQ(Global<double>("uvw"), 1);
    EXPECT_EQ(Global<double>("tg"), 0.5);
    EXPECT_EQ(Global<int>("t32b"), 30);
    EXPECT_EQ(Global<double>("aw"), 64);
    EXPECT_EQ(Global<std::string>("steps"), "1,2,3");
    EXPECT_EQ(Global<double>("p2y"), 1);
    // Halfway between the keys (0, 0) and (1, 2).
    EXPECT_EQ(Global<double>("curveHalf"), 1);
    // Time 1.5 wraps to 0.5 and gives 1 again; holding the last key would give 2.
    EXPECT_EQ(Global<double>("curveLoop"), 1);  // loops after the last key
    // Red falls from 1 at time 0 to 0 at time 1, the last number of each colour key being its
    // time.
    EXPECT_EQ(Global<double>("fadeMid"), 0.5);
    EXPECT_EQ(Global<std::string>("swatch"), "red");
    EXPECT_TRUE(Global<bool>("peerIsLeaf"));
    EXPECT_TRUE(Global<bool>("targetIsLeaf"));
    EXPECT_TRUE(Global<bool>("anchorIsLeaf"));
    EXPECT_EQ(Global<int>("peers"), 3);
    EXPECT_TRUE(Global<bool>("peerNull"));
    EXPECT_TRUE(Global<bool>("peersSelf"));
    EXPECT_EQ(Global<int>("triangles"), 3);
    EXPECT_EQ(Global<double>("v2x"), 1);
    EXPECT_EQ(Global<double>("lx"), 1);
    EXPECT_EQ(Global<double>("lz"), 3);
    EXPECT_NEAR(Global<double>("ez"), 90, 1e-4);
    EXPECT_EQ(Global<double>("sx"), 2);
    EXPECT_FALSE(Global<bool>("leafActive"));
    EXPECT_FALSE(Global<bool>("leafEnabled"));
    EXPECT_EQ(Global<int>("leafMode"), 1);
    EXPECT_EQ(Global<int>("leafCount"), 0);   // repaired after deserializing
    EXPECT_EQ(Global<int>("leafAwake"), -1);  // inactive: not awoken
    EXPECT_EQ(Global<int>("plain"), 3);
    EXPECT_EQ(Global<int>("countAtAwake"), 7);  // fields were set before Awake
    EXPECT_EQ(Global<int>("after"), 1);
}

TEST_F(PrefabAssetTest, InstancesAreIndependentAndParented) {
    auto prefab = Load(kFullPrefab);
    GameObject* parent = GameObject::Create("Parent");
    GameObject* a = prefab->Instantiate(env->L(), parent);
    GameObject* b = prefab->Instantiate(env->L(), parent);
    ASSERT_EQ(parent->children().size(), 2u);
    EXPECT_EQ(a->parent(), parent);
    auto* ga = a->GetComponent<Gauge>();
    auto* gb = b->GetComponent<Gauge>();
    // References resolve inside each instance: were they bound once per prefab, both gauges would
    // point at the same leaf.
    EXPECT_NE(ga->m_Peer.get(), gb->m_Peer.get());
    EXPECT_EQ(ga->m_Peer.get()->gameObject()->parent(), a);
    EXPECT_TRUE(ga->deserializedBeforeAwake);
    EXPECT_EQ(ga->m_Shape->vertices.size(), 3u);
    EXPECT_EQ(ga->m_Cell.y, -4);
    EXPECT_FALSE(ga->m_Maybe.has_value());
    EXPECT_NE(ga->m_Shape.get(), gb->m_Shape.get());
    // Panel, Leaf and Other; components are not counted.
    EXPECT_EQ(prefab->objectCount(), 3u);
}

// Runs a table of broken descriptions through Load. Each must throw PrefabError with the prefab's
// path and the expected piece of text; any other exception type escapes the catch and fails the
// test.
TEST_F(PrefabAssetTest, LoadErrorsNameThePrefabObjectAndField) {
    struct Case {
        const char* what;
        std::string json;
        std::string message;
    };
    // Wraps a fields object in a gauge on Knob, a child of Root, so messages should name the
    // object as Root/Knob. Cases that need another shape spell out their whole JSON.
    auto with = [](const std::string& fields) {
        return R"({"name": "Root", "children": [{"name": "Knob", "components": [{"type": "Test.Gauge", "fields": )" + fields +
               "}]}]}";
    };
    std::vector<Case> cases = {
        {"unknown type", R"({"name": "Root", "components": [{"type": "Test.NoSuch"}]})", "object Root: Test.NoSuch: unknown component type"},
        {"not a component", R"({"name": "Root", "components": [{"type": "Test.Shape"}]})", "is not a component class"},
        {"unknown field", with(R"({"m_Nope": 1})"), "object Root/Knob: Test.Gauge.m_Nope: unknown field"},
        {"bool as number", with(R"({"m_On": 1})"), "Test.Gauge.m_On: wrong value kind: expected true or false"},
        {"int as text", with(R"({"m_Count": "7"})"), "Test.Gauge.m_Count: wrong value kind: expected an integer"},
        {"int with fraction", with(R"({"m_Count": 1.5})"), "Test.Gauge.m_Count: wrong value kind"},
        {"byte out of range", with(R"({"m_Small": 256})"), "Test.Gauge.m_Small: integer out of range"},
        {"vector too short", with(R"({"m_Offset": [1]})"), "Test.Gauge.m_Offset: wrong value kind: expected [x, y]"},
        {"integer vector", with(R"({"m_Cell": [1.5, 2]})"), "Test.Gauge.m_Cell: wrong value kind: expected [x, y] with 32-bit integers"},
        {"null for a plain value", with(R"({"m_Offset": null})"), "Test.Gauge.m_Offset: wrong value kind"},
        {"colour32 channel", with(R"({"m_Tint32": [0, 0, 0, 300]})"), "Test.Gauge.m_Tint32: wrong value kind"},
        {"enum member", with(R"({"m_Mode": "D"})"), "Test.Gauge.m_Mode: \"D\" is no member of Test.Gauge.Mode"},
        {"array element", with(R"({"m_Steps": [1, "x"]})"), "Test.Gauge.m_Steps: wrong value kind"},
        {"record field", with(R"({"m_Shape": {"edges": []}})"), "Test.Gauge.m_Shape: Test.Shape has no field edges"},
        {"dangling reference", with(R"({"m_Peer": {"ref": "ghost"}})"), "reference to \"ghost\""},
        {"reference of the wrong kind", R"({"name": "Root", "components": [{"type": "Test.Plain", "id": "p"}, {"type": "Test.Gauge", "fields": {"m_Peer": {"ref": "p"}}}]})",
         "\"p\" is a Test.Plain, the field wants a Test.Gauge"},
        {"dangling asset", with(R"({"m_Swatch": {"asset": "Assets/Art/missing.swatch"}})"), "Test.Gauge.m_Swatch: asset Assets/Art/missing.swatch does not load"},
        {"transform as component", R"({"name": "Root", "components": [{"type": "Engine.Transform"}]})", "transforms are set by"},
        {"unknown transform value", R"({"name": "Root", "transform": {"size": [1, 1]}})", "Engine.Transform.size: is no transform value"},
        {"missing name", R"({"children": []})", "the root object: has no \"name\""},
        {"duplicate id", R"({"name": "Root", "id": "x", "children": [{"name": "C", "id": "x"}]})", "id \"x\" is used twice"},
        {"not JSON", "{nope", "description is not valid JSON"},
        {"not an object", "[]", "description is not a JSON object"},
    };
    for (const auto& c : cases) {
        try {
            Load(c.json);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const PrefabError& e) {
            std::string m = e.what();
            EXPECT_NE(m.find("prefab Assets/UI/panel.prefab: "), std::string::npos) << c.what << ": " << m;
            EXPECT_NE(m.find(c.message), std::string::npos) << c.what << ": " << m;
        }
    }
    // Eighty nested arrays pass the limit of 64. The message must name the nesting, not the wrong
    // value kind that m_Steps would otherwise report.
    std::string deep = R"({"name": "Root", "components": [{"type": "Test.Gauge", "fields": {"m_Steps": )" +
                       std::string(80, '[') + std::string(80, ']') + "}}]}";
    try {
        Load(deep);
        ADD_FAILURE() << "deep nesting loaded";
    } catch (const PrefabError& e) {
        EXPECT_NE(std::string(e.what()).find("nesting deeper than 64 levels"), std::string::npos) << e.what();
    }
}

// Good is listed before Bad, so a build in document order already has objects to remove when the
// setter throws.
TEST_F(PrefabAssetTest, AFailingSetterLeavesNothingBuilt) {
    auto prefab = Load(R"({"name": "Root", "children": [
        {"name": "Good", "components": [{"type": "Test.Gauge", "fields": {"m_Count": 1}}]},
        {"name": "Bad", "components": [{"type": "Test.Gauge", "fields": {"m_Strict": -1}}]}]})");
    size_t before = RootCount();
    try {
        // With no parent the instance goes to the scene root, where leftovers would change
        // RootCount.
        prefab->Instantiate(env->L(), nullptr);
        ADD_FAILURE() << "instantiated";
    } catch (const PrefabError& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("object Root/Bad: Test.Gauge.m_Strict: "), std::string::npos) << m;
        EXPECT_NE(m.find("must not be negative"), std::string::npos) << m;
    }
    EXPECT_EQ(RootCount(), before);
    // The Lua call reports the same as a Lua error.
    env->Globals().Set("prefab", static_cast<Object*>(prefab.get()));
    // pcall turns the error into a false result and a message, so the chunk itself finishes and
    // both can be read back.
    Run("ok, err = pcall(Engine.Object.Instantiate, prefab)");
    EXPECT_FALSE(Global<bool>("ok"));
    EXPECT_NE(Global<std::string>("err").find("Test.Gauge.m_Strict"), std::string::npos);
    EXPECT_EQ(RootCount(), before);
}

// Calls through the Prefab base to reach the virtual overload that takes no lua_State; the
// fixture's environment plays no part in the build.
TEST_F(PrefabAssetTest, InstantiateWithoutAnEnvironmentUsesItsOwn) {
    auto prefab = Load(kFullPrefab);
    GameObject* go = static_cast<Prefab*>(prefab.get())->Instantiate(nullptr);
    ASSERT_NE(go, nullptr);
    // Read after the call has returned, so the instance must keep its fields without the
    // environment made for building it.
    EXPECT_EQ(go->GetComponent<Gauge>()->m_Label, "spin");
}

}  // namespace
}  // namespace engine
