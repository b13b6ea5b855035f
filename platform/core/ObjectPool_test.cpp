/*
 * Checks that ObjectPool reuses values in last-in, first-out order, keeps no more than its
 * maximum, and rejects settings it can't work with.
 */
#include "platform/core/ObjectPool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace engine {
namespace {

TEST(ObjectPoolTest, ReusesLastReleasedAndDropsBeyondMaxSize) {
    int made = 0, dropped = 0;
    ObjectPool<std::unique_ptr<std::string>> pool(
        [&] { return std::make_unique<std::string>("new" + std::to_string(made++)); }, {},
        [](auto& s) { s->clear(); }, [&](auto&) { ++dropped; }, 1, 2);
    // The pool starts empty, so all three calls create a value.
    auto a = pool.Get(), b = pool.Get(), c = pool.Get();
    EXPECT_EQ(made, 3);
    EXPECT_EQ(pool.countActive(), 3u);
    std::string* bRaw = b.get();
    pool.Release(std::move(a));
    pool.Release(std::move(b));
    pool.Release(std::move(c));  // the third exceeds the two kept
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(pool.countInactive(), 2u);
    // a was kept first and b second, so b comes back, and made stays at 3.
    auto again = pool.Get();
    EXPECT_EQ(again.get(), bRaw) << "the most recently kept comes back first";
    EXPECT_TRUE(again->empty()) << "released values were reset";
    EXPECT_EQ(made, 3);
}

TEST(ObjectPoolTest, RefusesUnusableSettings) {
    // nullptr becomes an empty std::function, which the constructor refuses.
    EXPECT_THROW(ObjectPool<int>(nullptr), std::invalid_argument);
    EXPECT_THROW(ObjectPool<int>([] { return 0; }, {}, {}, {}, 10, 0), std::invalid_argument);
}

}  // namespace
}  // namespace engine
