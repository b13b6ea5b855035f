/*
 * Checks JSON round trips, rejected input, non-finite numbers and removal on small values.
 */
#include "platform/sdk/common/Value.h"

#include <gtest/gtest.h>

namespace sdk {
namespace {

TEST(Value, JsonKeepsInsertionOrderAndTypes) {
    Dict d{{"z", 1}, {"a", "text"}, {"m", List{true, nullptr, 2.5}}};
    d.Set("z", 7);  // replaced in place, order kept
    d.Set("n", Dict{{"k", int64_t{-3}}});
    EXPECT_EQ(ToJson(d), R"({"z":7,"a":"text","m":[true,null,2.5],"n":{"k":-3}})");
    Dict back = ParseJsonObject(ToJson(d));
    // Equality covers types as well as order: -3 has to come back as int64, since a double in the
    // variant would compare unequal.
    EXPECT_EQ(back, d);
}

TEST(Value, ParseRejectsBadTextAndNonObjects) {
    EXPECT_THROW(ParseJsonObject("{\"a\":"), std::runtime_error);
    EXPECT_THROW(ParseJsonObject("[1,2]"), std::runtime_error);
    // Empty text is a parse error, unlike "{}", which is a valid object with no entries.
    EXPECT_THROW(ParseJsonObject(""), std::runtime_error);
    EXPECT_EQ(ParseJsonObject("{}").size(), 0u);
}

TEST(Value, NonFiniteNumbersBecomeNull) {
    EXPECT_EQ(ToJson(Value(std::numeric_limits<double>::infinity())), "null");
}

TEST(Value, EraseAndFind) {
    Dict d{{"a", 1}, {"b", 2}};
    EXPECT_TRUE(d.Erase("a"));
    EXPECT_FALSE(d.Erase("a"));
    ASSERT_NE(d.Find("b"), nullptr);
    EXPECT_EQ(*d.Find("b")->AsInt(), 2);
}

}  // namespace
}  // namespace sdk
