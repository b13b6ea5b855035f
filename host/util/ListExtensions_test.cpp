/*
 * Tests deep copying of nested lists and dictionaries, and the run-time checks for cloneable
 * objects, lists and dictionaries. Two small boxed types drive the cases, one that can be cloned
 * and one that cannot. Pointer comparisons tell a clone from a shared reference, and reading the
 * contents confirms that values survive the copy.
 */
#include "host/util/ListExtensions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "host/util/DictionaryExtensions.h"
#include "host/util/GenericExtensions.h"

namespace Extensions {
namespace {

struct Point : BoxedObject, ICloneable {
    int x = 0;
    explicit Point(int v) : x(v) {}
    BoxedRef Clone() const override { return std::make_shared<Point>(x); }
};
// Implements none of the cloning or container interfaces, so a deep copy keeps the same pointer.
struct Plain : BoxedObject {
    int x = 0;
};

TEST(ListExtensions, DeepCopyClonesNestedRunTimeTypedContainers) {
    auto point = std::make_shared<Point>(1);
    auto plain = std::make_shared<Plain>();
    auto inner = std::make_shared<BoxedList<BoxedRef>>(std::vector<BoxedRef>{point, plain});
    using Dict = std::map<std::string, BoxedRef>;
    auto dict = std::make_shared<BoxedDictionary<Dict>>(Dict{{"p", point}, {"none", nullptr}});
    // One element for each outcome of the element rule: cloned, shared, null, list and dictionary.
    // The same point also sits inside both containers, where each occurrence is cloned separately.
    const std::vector<BoxedRef> list{point, plain, nullptr, inner, dict};

    const std::vector<BoxedRef> copy = ListExtensions::DeepCopy(list);
    ASSERT_EQ(copy.size(), 5u);
    EXPECT_NE(copy[0], point);  // cloned
    EXPECT_EQ(std::dynamic_pointer_cast<Point>(copy[0])->x, 1);
    EXPECT_EQ(copy[1], plain);  // shared
    EXPECT_EQ(copy[2], nullptr);
    auto innerCopy = std::dynamic_pointer_cast<BoxedList<BoxedRef>>(copy[3]);
    ASSERT_TRUE(innerCopy);
    EXPECT_NE(innerCopy, inner);
    EXPECT_NE(innerCopy->items[0], point);  // recursed into
    EXPECT_EQ(innerCopy->items[1], plain);
    auto dictCopy = std::dynamic_pointer_cast<BoxedDictionary<Dict>>(copy[4]);
    ASSERT_TRUE(dictCopy);
    EXPECT_NE(dictCopy->items.at("p"), point);
    EXPECT_EQ(dictCopy->items.at("none"), nullptr);
    point->x = 9;  // the copies are independent
    EXPECT_EQ(std::dynamic_pointer_cast<Point>(copy[0])->x, 1);
}

TEST(ListExtensions, StaticallyTypedNestingAndValues) {
    const std::vector<std::vector<int>> nested{{1, 2}, {3}};
    EXPECT_EQ(ListExtensions::DeepCopy(nested), nested);
    // The elements are shared_ptr<Point> rather than BoxedRef, so the clone must be cast back to
    // Point before it fits the new vector.
    std::map<int, std::vector<std::shared_ptr<Point>>> m{{1, {std::make_shared<Point>(4)}}};
    auto c = DictionaryExtensions::DeepCopy(m);
    EXPECT_NE(c.at(1)[0], m.at(1)[0]);
    EXPECT_EQ(c.at(1)[0]->x, 4);
}

TEST(GenericExtensions, RunTimeTypeChecks) {
    EXPECT_TRUE(GenericExtensions::IsCloneableType(Point(1)));
    EXPECT_FALSE(GenericExtensions::IsCloneableType(Plain()));
    EXPECT_TRUE(GenericExtensions::IsGenericList(BoxedList<int>()));
    EXPECT_FALSE(GenericExtensions::IsGenericList(BoxedDictionary<std::map<int, int>>()));
    EXPECT_TRUE(GenericExtensions::IsGenericDictionary(BoxedDictionary<std::map<int, int>>()));
    EXPECT_FALSE(GenericExtensions::IsGenericDictionary(Plain()));
}

}  // namespace
}  // namespace Extensions
