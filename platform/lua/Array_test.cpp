/*
 * Checks Lua array objects against real host storage: static arrays, a behaviour's vector, a list
 * that may be absent and a function's result. Expose registers the test classes once, while the
 * fixture resets the static data and makes a new environment and bag for each test. The tests run
 * chunks, compare results or error texts, and then look at the C++ side to see whether writes
 * arrived. Rows of a case table share state, so their order matters.
 */
#include "platform/lua/Array.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "platform/lua/Env.h"
#include "platform/lua/Registry.h"

namespace lua {
namespace {

struct Store {
    // The size is fixed at two, which is why assigning a table of another length must fail.
    static inline std::array<int, 2> pair{4, 9};
    static inline std::array<std::optional<std::string>, 2> names;
    static std::vector<std::string> Split() { return {"a", "b", "c"}; }
    static int Sum(std::vector<int> v) {
        int s = 0;
        for (int x : v) s += x;
        return s;
    }
};

// A behaviour, so that its object can be destroyed while Lua still holds the array.
struct Bag : engine::Behaviour {
    std::vector<int> items{1, 2, 3};
    std::shared_ptr<std::vector<std::string>> list;  // absent until made
};

void Expose() {
    // Each test's SetUp calls this, but the registry is shared by the whole process, so the
    // classes are registered on the first call only.
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = Registry::Get();
    r.Class<Store>("ArrayTest.Store")
        .StaticField("pair", &Store::pair)
        .StaticField("names", &Store::names)
        .Static("Split", &Store::Split)
        .Static("Sum", &Store::Sum);
    r.Class<Bag>("ArrayTest.Bag").Field("items", &Bag::items).Field("list", &Bag::list);
}

struct ArrayTest : ::testing::Test {
    engine::TestEngine engine;
    std::shared_ptr<Env> env;
    Bag* bag = nullptr;
    void SetUp() override {
        Expose();
        // Statics outlive a test, and the first test leaves pair at {7, 8}.
        Store::pair = {4, 9};
        Store::names = {};
        env = Env::Create();
        bag = engine::GameObject::Create("bag")->AddComponent<Bag>();
        env->Globals().Set("bag", bag);
    }
    void TearDown() override { env->Dispose(); }
    std::string Eval(const std::string& expr) {
        // The chunk assigns to a global, and tostring turns numbers, booleans and nil alike into
        // text that can be compared.
        env->DoChunk("result = tostring(" + expr + ")", "test", Table());
        return env->Globals().Get<std::string>("result");
    }
    std::string Error(const std::string& code) {
        try {
            env->DoChunk(code, "test", Table());
        } catch (const LuaError& e) {
            return e.what();
        }
        // An empty result means the chunk raised no error, which fails the callers' search for a
        // message.
        return "";
    }
};

TEST_F(ArrayTest, ReadsAndWritesInPlaceFromIndexZero) {
    struct Case { const char* code; const char* expr; const char* want; };
    // Later rows read what earlier ones wrote: pair[1] becomes 12, then the table { 7, 8 }
    // replaces both elements. Split is called anew each time, so "ac" joins elements of two
    // separate results.
    const Case cases[] = {
        {"", "ArrayTest.Store.pair[0]", "4"},
        {"", "ArrayTest.Store.pair[1]", "9"},
        {"", "ArrayTest.Store.pair[2]", "nil"},
        {"", "ArrayTest.Store.pair[-1]", "nil"},
        {"", "ArrayTest.Store.pair[0.5]", "nil"},
        {"", "ArrayTest.Store.pair.Length", "2"},
        {"", "#ArrayTest.Store.pair", "2"},
        {"local p = ArrayTest.Store.pair; p[1] = 12", "ArrayTest.Store.pair[1]", "12"},
        {"", "ArrayTest.Store.names[0]", "nil"},  // absent reads nil, not ""
        {"ArrayTest.Store.names[1] = 'x'", "ArrayTest.Store.names[1]", "x"},
        {"ArrayTest.Store.names[1] = nil", "ArrayTest.Store.names[1]", "nil"},
        {"ArrayTest.Store.pair = { 7, 8 }", "ArrayTest.Store.pair[0]", "7"},
        {"", "ArrayTest.Store.pair == ArrayTest.Store.pair", "true"},
        {"", "ArrayTest.Store.Split()[0] .. ArrayTest.Store.Split()[2]", "ac"},
        {"", "ArrayTest.Store.Split().Length", "3"},
        {"", "ArrayTest.Store.Sum({ 1, 2, 3 })", "6"},
        {"", "ArrayTest.Store.Sum(bag.items)", "6"},
        {"bag.items[2] = 30", "bag.items[2]", "30"},
        {"", "bag.list", "nil"},
        {"bag.list = { 'p', 'q' }", "bag.list[1]", "q"},
        {"local l = bag.list; l[0] = 'z'", "bag.list[0]", "z"},
    };
    for (const Case& c : cases) {
        if (*c.code) env->DoChunk(c.code, "test", Table());
        EXPECT_EQ(Eval(c.expr), c.want) << c.code << " ; " << c.expr;
    }
    // The C++ objects themselves must have changed, which shows that Lua wrote in place and not to
    // a copy.
    EXPECT_EQ(Store::pair, (std::array<int, 2>{7, 8}));
    EXPECT_EQ(bag->items, (std::vector<int>{1, 2, 30}));
    EXPECT_EQ(*bag->list, (std::vector<std::string>{"z", "q"}));
}

TEST_F(ArrayTest, WritesThatCannotStickAreErrors) {
    struct Case { const char* code; const char* expect; };
    const Case cases[] = {
        {"ArrayTest.Store.pair[2] = 1", "array index 2 is outside 0 .. Length - 1 (Length 2)"},
        {"ArrayTest.Store.pair.Length = 5", "array index Length is outside"},
        {"ArrayTest.Store.pair[0] = 'one'", "array element 0: expected number, got string"},
        {"ArrayTest.Store.pair = { 1, 2, 3 }", "expected array of Length 2, got Length 3"},
        {"ArrayTest.Store.Sum(5)", "expected array or table, got number"},
    };
    for (const Case& c : cases) {
        std::string e = Error(c.code);
        EXPECT_NE(e.find(c.expect), std::string::npos) << c.code << " -> " << e;
    }
    // A rejected write must leave the storage as it was, even the table of three elements, which
    // may not be copied in part.
    EXPECT_EQ(Store::pair, (std::array<int, 2>{4, 9}));
}

TEST_F(ArrayTest, AnArrayOfADestroyedObjectIsEmpty) {
    // The global keeps the array object alive on the Lua side after its owner is gone.
    env->DoChunk("items = bag.items", "test", Table());
    engine::Object::Destroy(bag->gameObject());
    // The requested destruction is carried out within this frame. Afterwards the length is 0, so
    // index 0 is out of range and reads nil instead of touching the old vector.
    engine.Frames(1);
    EXPECT_EQ(Eval("items.Length"), "0");
    EXPECT_EQ(Eval("items[0]"), "nil");
}

}  // namespace
}  // namespace lua
