/*
 * Exercises the bridge through its two wrappers, AndroidJavaObject for instances and
 * AndroidJavaClass for static methods, then reads the results back from the bridge's object states
 * and typed log. The fixture resets the shared bridge around each test, so handlers and logs do
 * not carry over.
 */
#include "platform/device/AndroidBridge.h"

#include <gtest/gtest.h>

#include "platform/device/AndroidJavaClass.h"
#include "platform/device/AndroidJavaObject.h"

namespace engine {
namespace {

struct AndroidBridgeTest : ::testing::Test {
    void SetUp() override {
        AndroidBridge::ResetHandlers();
        AndroidBridge::ClearCalls();
    }
    // Resetting afterwards as well keeps these handlers out of other suites in the same process.
    void TearDown() override { SetUp(); }
};

TEST_F(AndroidBridgeTest, ListsHoldObjectsAndEveryCallIsRecordedTyped) {
    // Registering an instance method also makes the class constructible, which the bean below
    // depends on.
    AndroidBridge::RegisterInstance("com.example.Bean", "setName", [](AndroidObjectState& self, const std::vector<AndroidValue>& a) {
        self.fields["name"] = a.at(0);
        return AndroidValue{};
    });
    {
        // The literal ids 1 and 2 used below require these to be the first objects created in the
        // process, since a reset does not restart the numbering.
        AndroidJavaObject list("java.util.ArrayList");
        AndroidJavaObject bean("com.example.Bean");
        bean.Call("setName", {std::string("a")});
        EXPECT_EQ(list.Call("add", {bean.ref()}), AndroidValue(true));
        EXPECT_EQ(list.Call("size"), AndroidValue(1));
        EXPECT_EQ(list.Call("get", {0}), AndroidValue(bean.ref()));
        // The list has one element, so index 1 is just past the end.
        EXPECT_THROW(list.Call("get", {1}), std::runtime_error);
        EXPECT_THROW(bean.Call("setAge", {5}), std::runtime_error);
        // Dispose also clears the wrapper's reference. The checks that follow therefore address
        // the object by id, and the destructor does not release it again.
        bean.Dispose();
        EXPECT_EQ(AndroidBridge::Object({2})->fields.at("name"), AndroidValue(std::string("a")));
        EXPECT_TRUE(AndroidBridge::Object({2})->released);
        // A released handle can no longer be used; the list still holds the object.
        EXPECT_THROW(AndroidBridge::CallInstance({2}, "setName", {std::string("b")}), std::runtime_error);
        EXPECT_EQ(AndroidBridge::Object({1})->elements.size(), 1u);
    }
    EXPECT_TRUE(AndroidBridge::Object({1})->released);  // released at the end of its scope
    std::vector<std::string> trace;
    for (const auto& c : AndroidBridge::TypedCalls()) {
        std::string s = c.className + "." + c.method + "#" + std::to_string(c.objectId);
        for (const auto& a : AndroidBridge::Describe(c.args)) s += " " + a;
        trace.push_back(s);
    }
    // Creation and release have no method name, so both read "Class.#id": the first Bean entry of
    // that form is the creation, the second the release. Calls that threw are listed too, and the
    // list's release at the end of its scope comes last.
    EXPECT_EQ(trace, (std::vector<std::string>{
                         "java.util.ArrayList.#1", "com.example.Bean.#2", "com.example.Bean.setName#2 String:a",
                         "java.util.ArrayList.add#1 object:com.example.Bean#2", "java.util.ArrayList.size#1",
                         "java.util.ArrayList.get#1 int:0", "java.util.ArrayList.get#1 int:1",
                         "com.example.Bean.setAge#2 int:5", "com.example.Bean.#2", "com.example.Bean.setName#2 String:b",
                         "java.util.ArrayList.#1"}));
}

TEST_F(AndroidBridgeTest, ValuesDescribeThemselvesWithTheirJavaTypes) {
    EXPECT_EQ(AndroidBridge::Describe(std::vector<AndroidValue>{AndroidValue(), true, 7, 7LL, 0.5, std::string("x"),
                                                                 AndroidLongArray{0, 250}, AndroidLongArray{}}),
              (std::vector<std::string>{"null", "boolean:true", "int:7", "long:7", "double:0.5", "String:x",
                                        "long[]:[0,250]", "long[]:[]"}));
}

TEST_F(AndroidBridgeTest, UnknownClassesCannotBeFoundOrCreated) {
    EXPECT_EQ(AndroidJavaClass::Find("com.example.Missing"), nullptr);
    EXPECT_THROW(AndroidJavaObject("com.example.Missing"), std::runtime_error);
    // A static handler is enough for the class to be found, though it does not make it
    // constructible.
    AndroidBridge::RegisterStatic("com.example.Tools", "ping", [](const std::vector<AndroidValue>&) { return AndroidValue(1); });
    auto cls = AndroidJavaClass::Find("com.example.Tools");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->CallStatic("ping"), AndroidValue(1));
    EXPECT_FALSE(AndroidBridge::HasClass("com.example.Tool"));  // a prefix is not the class
    // Find checks the class only; a missing method shows up when it is called.
    EXPECT_THROW(cls->CallStatic("pong"), std::runtime_error);
}

}  // namespace
}  // namespace engine
