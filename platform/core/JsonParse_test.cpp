/*
 * Checks ParseJson on a valid document, on malformed or trailing input, and at the edge of the
 * nesting limit. The failure cases compare the exact reason and byte offset as well as the null
 * document.
 */
#include "platform/core/JsonParse.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

std::string Nested(size_t depth, char open = '[', char close = ']') {
    return std::string(depth, open) + std::string(depth, close);
}

TEST(JsonParse, ReadsAWholeDocument) {
    rapidjson::Document d;
    EXPECT_EQ(ParseJson(R"({"a":[1,2.5,"x",true,null],"b":{"c":-3}})", d), "");
    ASSERT_TRUE(d.IsObject());
    EXPECT_EQ(d["a"].Size(), 5u);
    EXPECT_EQ(d["a"][2].GetString(), std::string("x"));
    EXPECT_EQ(d["b"]["c"].GetInt(), -3);
}

TEST(JsonParse, RefusesBadTextWithAReasonAndLeavesNull) {
    struct Case {
        std::string text;
        std::string reason;
    };
    // The texts with a NUL pass an explicit length of 5, since building a string from the bare
    // literal would stop at the NUL.
    const Case cases[] = {
        {"", "The document is empty. at offset 0"},
        {"{\"a\":", "Invalid value. at offset 5"},
        {"[1] [2]", "The document root must not be followed by other values. at offset 4"},
        {std::string("[1]\0[", 5), "The document root must not be followed by other values. at offset 3"},
        {std::string("[1,\0]", 5), "Invalid value. at offset 3"},
    };
    for (const auto& c : cases) {
        rapidjson::Document d;
        // Starting from an object shows that a failed parse clears what the document held before.
        d.SetObject();
        EXPECT_EQ(ParseJson(c.text, d), c.reason) << c.text;
        EXPECT_TRUE(d.IsNull());
    }
}

TEST(JsonParse, NestingIsLimitedWithoutRecursion) {
    rapidjson::Document d;
    EXPECT_EQ(ParseJson(Nested(kJsonMaxDepth), d), "");
    EXPECT_TRUE(d.IsArray());
    // Far deeper than a recursive parser's stack could take.
    std::string deep = Nested(2000000);
    // Offsets count from 0, so 512 is the 513th bracket, the first one over the limit.
    EXPECT_EQ(ParseJson(deep, d), "nesting deeper than 512 levels at offset 512");
    EXPECT_TRUE(d.IsNull());
    std::string objects;
    // Each level adds 5 bytes, so the ninth brace sits at offset 8 * 5 = 40, where a limit of 8
    // refuses it.
    for (int i = 0; i < 9; ++i) objects += "{\"k\":";
    EXPECT_EQ(ParseJson(objects + "1" + std::string(9, '}'), d, 8), "nesting deeper than 8 levels at offset 40");
    EXPECT_EQ(ParseJson(objects + "1" + std::string(9, '}'), d, 9), "");
}

}  // namespace
}  // namespace engine
