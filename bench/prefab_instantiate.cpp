// A 200-object UI prefab (a root with 199 children, each a rect transform with an
// image or a text and a few fields) instantiated through the binding, per object;
// peers: a clone of an instance (same binding path, fields copied from objects) and
// the same tree built directly in C++ (no binding).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/PeerComparison.h"

#include "platform/assets/PrefabAsset.h"
#include "platform/assets/RegisterLua.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/RegisterLua.h"
#include "platform/canvas/Text.h"
#include "platform/core/Scene.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/EngineExports.h"
#include "platform/lua/Env.h"
#include "platform/lua/ObjectCloner.h"
#include "platform/lua/Registry.h"
#include "platform/render/RegisterLua.h"

namespace {

// Counts the root too, which is why the loops over children start at 1 and make 199.
constexpr int kObjects = 200;

// Every fourth child is a text and the others are images: 49 labels and 150 icons. HandBuilt
// repeats the same split and values in C++, so a change here has to be made there as well or the
// two trees stop being comparable.
std::string PrefabJson() {
    std::string kids;
    for (int i = 1; i < kObjects; ++i) {
        if (!kids.empty()) kids += ",";
        std::string n = std::to_string(i);
        // The index doubles as the x position, so the children do not share one place.
        std::string rect = R"("rectTransform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [40, 20], "anchoredPosition": [)" + n + R"(, 4]})";
        if (i % 4 == 0)
            kids += R"({"name": "Label)" + n + R"(", )" + rect +
                    R"(, "components": [{"type": "Engine.UI.Text", "fields": {"m_Text": "label", "m_FontSize": 18, "m_Color": [1, 1, 1, 1]}}]})";
        else
            kids += R"({"name": "Icon)" + n + R"(", )" + rect +
                    R"(, "components": [{"type": "Engine.UI.Image", "fields": {"m_Color": [1, 0.5, 0.5, 1], "m_Type": "Sliced", "m_PreserveAspect": true, "m_RaycastTarget": false}}]})";
    }
    return R"({"name": "Screen", "rectTransform": {"sizeDelta": [1280, 720]}, "children": [)" + kids + "]}";
}

// Sets up the engine, the Lua environment and the loaded prefab for one benchmark. Members are
// destroyed in reverse order, so the prefab and the environment pointer go before the engine they
// were made under.
struct Fixture {
    engine::TestEngine engine;
    std::shared_ptr<lua::Env> env;
    std::shared_ptr<engine::PrefabAsset> prefab;
    Fixture() {
        // The registry is shared by the whole process while each benchmark makes its own Fixture,
        // so the flag keeps the registration to the first one.
        static bool registered = false;
        if (!registered) {
            registered = true;
            auto& r = lua::Registry::Get();
            lua::RegisterEngineLua(r);
            engine::RegisterAssetsLua(r);
            engine::RegisterRenderLua(r);
            engine::RegisterCanvasLua(r);
        }
        // Starts from empty scenes, whatever an earlier benchmark left behind.
        engine::SceneManager::UnloadAll();
        env = lua::Env::Create();
        prefab = engine::PrefabAsset::Load("Assets/Bench/screen.prefab", PrefabJson(), {});
    }
    ~Fixture() {
        // The scene objects go first, while the Lua environment they were instantiated through
        // still exists; disposing of it first would leave them behind it.
        engine::SceneManager::UnloadAll();
        env->Dispose();
    }
};

using Clock = std::chrono::steady_clock;

// Microseconds per object of one build, the instance destroyed after the clock stops.
template <class F>
double MicrosPerObject(F&& build) {
    // Only the build is timed. The total is shared over all 200 objects, so a build of 1 ms reads
    // as 5 us per object.
    auto t0 = Clock::now();
    engine::GameObject* go = build();
    double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / kObjects;
    // Destroyed at once rather than left to pile up, so later builds do not run in an ever larger
    // scene.
    engine::Object::DestroyImmediate(go);
    return us;
}

// The same tree made directly in C++: what the binding's path costs on top.
engine::GameObject* HandBuilt() {
    using namespace engine;
    GameObject* root = GameObject::Create("Screen");
    // The root stays inactive while the tree grows and is switched on once at the end, so
    // activation happens over the finished tree and still falls inside the timing.
    root->SetActive(false);
    RectTransform::Ensure(root)->set_sizeDelta({1280, 720});
    for (int i = 1; i < kObjects; ++i) {
        GameObject* go = GameObject::Create("Child", root);
        auto* rt = RectTransform::Ensure(go);
        rt->set_anchorMin({0, 0});
        rt->set_anchorMax({0, 0});
        rt->set_sizeDelta({40, 20});
        rt->set_anchoredPosition({static_cast<float>(i), 4});
        // The same rule as in PrefabJson, with the same field values. Only the names differ: the
        // children here all share one.
        if (i % 4 == 0) {
            auto* t = go->AddComponent<ui::Text>();
            t->set_text("label");
            t->set_fontSize(18);
            t->set_color(Color(1, 1, 1, 1));
        } else {
            auto* img = go->AddComponent<ui::Image>();
            img->set_color(Color(1, 0.5f, 0.5f, 1));
            img->set_type(ui::Image::Type::Sliced);
            img->set_preserveAspect(true);
            img->set_raycastTarget(false);
        }
    }
    root->SetActive(true);
    return root;
}

// Builds with ours and the hand-built peer in turn, alternating which goes first.
template <class F>
void CompareWithHandBuilt(benchmark::State& state, F&& ours, const std::string& note) {
    benchpeer::PeerComparison line("the same tree built in C++", "us/object", benchpeer::kNoGoal);
    bool flip = false;
    for (auto _ : state) {
        // The flag turns true on the first pass, so ours goes first on odd iterations and the peer
        // on even ones. Neither side always gains or loses from the caches and heap the other has
        // just used.
        if ((flip = !flip)) {
            line.AddOurs(MicrosPerObject(ours));
            line.AddPeer(MicrosPerObject(HandBuilt));
        } else {
            line.AddPeer(MicrosPerObject(HandBuilt));
            line.AddOurs(MicrosPerObject(ours));
        }
    }
    line.Report(state, note);
}

void BM_PrefabInstantiate200(benchmark::State& state) {
    Fixture f;
    lua_State* L = f.env->L();
    // The timed part starts from the loaded prefab; parsing its JSON was done in the Fixture.
    CompareWithHandBuilt(state, [&] { return f.prefab->Instantiate(L, nullptr); },
                         "200 objects: rect transform, image or text, 4-5 fields each");
}
BENCHMARK(BM_PrefabInstantiate200)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_CloneInstance200(benchmark::State& state) {
    Fixture f;
    lua_State* L = f.env->L();
    // The source of every clone. It is made before the timing and never passed to MicrosPerObject,
    // so it stays alive through all iterations until the Fixture unloads the scenes.
    engine::GameObject* original = f.prefab->Instantiate(L, nullptr);
    CompareWithHandBuilt(state, [&] { return lua::CloneGameObject(L, original, nullptr); },
                         "clone of a 200-object instance");
}
BENCHMARK(BM_CloneInstance200)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
