/*
 * Checks how ListenerEvent behaves when its callbacks add, remove or clear listeners during a run,
 * and when its cache lets go of them.
 */
#include "platform/core/ListenerEvent.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(ListenerEvent, CallsInOrderAndRemovalDuringARunSkipsTheRemovedOne) {
    ListenerEvent e;
    std::string log;
    std::shared_ptr<ListenerCallback> second;
    e.AddListener([&] {
        log += "1";
        e.RemoveListener(*second);
    });
    second = e.AddListener([&] { log += "2"; });
    e.AddListener([&] {
        log += "3";
        e.AddListener([&] { log += "4"; });
    });
    // The first callback removes the second before its turn, and the one added by the third is not
    // in this run's snapshot, hence "13".
    e.Invoke();
    EXPECT_EQ(log, "13");
    log.clear();
    e.Invoke();
    EXPECT_EQ(log, "134");
}

TEST(ListenerEvent, ClearingDuringARunStopsTheRestAndReleaseDropsReferences) {
    ListenerEvent e;
    int calls = 0;
    e.AddListener([&] {
        ++calls;
        e.RemoveAllListeners();
    });
    auto held = e.AddListener([&] { ++calls; });
    e.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(e.listenerCount(), 0);
    EXPECT_EQ(e.cachedCount(), 2);  // the cache of the last run
    e.ReleaseUnusedListeners();
    EXPECT_EQ(e.cachedCount(), 0);
    // Only the local pointer is left.
    EXPECT_EQ(held.use_count(), 1);
}

}  // namespace
}  // namespace engine
