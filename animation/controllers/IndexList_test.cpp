/*
 * Exercises the slot list with plain pointers as values, so a freed slot reads as nullptr and
 * identity is checked by address. The fixed cases cover index reuse, growth, refused removals,
 * empty reads and changes made from inside a ProcessAll pass. The last test runs random operations
 * on the list and on a simple model side by side and compares them after each step.
 */
#include "animation/controllers/IndexList.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace Corvina {
namespace {

using List = IndexList<const int*>;
// Only the addresses matter; the ints are never read.
const int kValues[64] = {};
// Never null, so ProcessAll cannot mistake a live test entry for an empty one. Indices 64 apart
// give the same pointer, so tests that compare entries stay below 64.
const int* V(int i) { return &kValues[i % 64]; }

TEST(IndexListTest, HandsOutInOrderDoublesWhenFullAndReusesTheLastFreedFirst) {
    List list;
    EXPECT_EQ(list.Capacity(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list.AddOne(V(i)), i);
    EXPECT_EQ(list.AddOne(V(4)), 4);
    EXPECT_EQ(list.Capacity(), 8);
    EXPECT_TRUE(list.RemoveAtIndex(1));
    EXPECT_TRUE(list.RemoveAtIndex(3));
    // Freed in the order 1, 3, so 3 is on top of the stack and comes back first.
    EXPECT_EQ(list.AddOne(V(5)), 3);
    EXPECT_EQ(list.AddOne(V(6)), 1);
    EXPECT_EQ(list.MaxValidIndex(), 5);
    EXPECT_EQ(list.ValidCount(), 5);
}

TEST(IndexListTest, SmallCapacitiesStartAtOneAndGrowByDoubling) {
    for (int c : {0, -3, 1}) {
        List list(c);
        EXPECT_EQ(list.Capacity(), 1) << c;
        std::vector<int> caps;
        for (int i = 0; i < 5; ++i) {
            list.AddOne(V(i));
            caps.push_back(list.Capacity());
        }
        // Growth happens on the add that finds the array full: the second add takes 1 to 2, the
        // third 2 to 4, the fourth still fits, the fifth takes 4 to 8.
        EXPECT_EQ(caps, (std::vector<int>{1, 2, 4, 4, 8})) << c;
    }
    EXPECT_EQ(List(6).Capacity(), 6);
}

TEST(IndexListTest, RefusesNegativeUnknownAndAlreadyFreedIndices) {
    List list;
    list.AddOne(V(0));
    list.AddOne(V(1));
    EXPECT_FALSE(list.RemoveAtIndex(-1));
    EXPECT_FALSE(list.RemoveAtIndex(2));
    EXPECT_TRUE(list.RemoveAtIndex(0));
    EXPECT_FALSE(list.RemoveAtIndex(0));  // a second free would hand 0 out twice
    EXPECT_EQ(list.AddOne(V(2)), 0);
    // Index 0 was the only free one and is taken again, so this add moves the high-water mark from
    // 2 to 3.
    EXPECT_EQ(list.AddOne(V(3)), 2);
    EXPECT_EQ(list.ValidCount(), 3);
}

TEST(IndexListTest, ReadsPastTheHighWaterMarkOrOfAFreedSlotAreEmpty) {
    List list;
    list.AddOne(V(0));
    list.AddOne(V(1));
    list.RemoveAtIndex(1);
    EXPECT_EQ(list[0], V(0));
    EXPECT_EQ(list[1], nullptr);
    EXPECT_EQ(list[2], nullptr);  // inside the capacity but never handed out
    EXPECT_EQ(list[100], nullptr);
    EXPECT_EQ(list[-1], nullptr);
}

TEST(IndexListTest, ProcessAllWalksLiveSlotsInOrderAndStopsAfterTheLast) {
    List list;
    for (int i = 0; i < 8; ++i) list.AddOne(V(i));
    // Three entries stay live, so the pass ends after slot 5 without looking at 6 and 7.
    for (int i : {1, 3, 4, 6, 7}) list.RemoveAtIndex(i);
    std::vector<const int*> seen;
    list.ProcessAll([&](const int* p) { seen.push_back(p); });
    EXPECT_EQ(seen, (std::vector<const int*>{V(0), V(2), V(5)}));
}

TEST(IndexListTest, RemovingALaterEntryDuringThePassSkipsIt) {
    List list;
    for (int i = 0; i < 4; ++i) list.AddOne(V(i));
    std::vector<const int*> seen;
    list.ProcessAll([&](const int* p) {
        seen.push_back(p);
        // The pass started with four calls to make but finds only three live slots, so here the
        // high-water mark ends it, not the count.
        if (p == V(0)) list.RemoveAtIndex(2);
    });
    EXPECT_EQ(seen, (std::vector<const int*>{V(0), V(1), V(3)}));
}

TEST(IndexListTest, AddingDuringThePassGrowsSafelyAndMakesNoExtraCalls) {
    List list;
    for (int i = 0; i < 4; ++i) list.AddOne(V(i));
    int calls = 0;
    list.ProcessAll([&](const int*) {
        ++calls;
        list.AddOne(V(10 + calls));  // forces the array to move under the pass
    });
    // The entries added during the pass land in slots 4 to 7; the count of four taken at the start
    // is used up before the loop reaches them.
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(list.ValidCount(), 8);
}

// Random operation sequences against a model: a map of live entries and a stack of
// freed indices.
TEST(IndexListTest, OperationSequencesMatchATrivialModel) {
    std::mt19937 rng(20);
    for (int round = 0; round < 200; ++round) {
        // Gives capacities from -1 to 4, so the raised minimum of 1 and early doubling are both
        // covered.
        List list(static_cast<int>(rng() % 6) - 1);
        std::map<int, const int*> live;
        std::vector<int> freed;
        int high = 0;
        for (int step = 0; step < 60; ++step) {
            int op = static_cast<int>(rng() % 3);
            if (op == 0 || live.empty()) {
                const int* v = V(static_cast<int>(rng() % 64));
                int expected = freed.empty() ? high++ : freed.back();
                if (!freed.empty()) freed.pop_back();
                ASSERT_EQ(list.AddOne(v), expected);
                live[expected] = v;
            } else if (op == 1) {
                // Ranges from -1 to high + 1, which mixes live, freed, negative and never handed
                // out indices.
                int index = static_cast<int>(rng() % (high + 3)) - 1;
                bool expected = live.count(index) > 0;
                ASSERT_EQ(list.RemoveAtIndex(index), expected) << index;
                if (expected) {
                    live.erase(index);
                    freed.push_back(index);
                }
            } else {
                int index = static_cast<int>(rng() % (high + 3));
                ASSERT_EQ(list[index], live.count(index) ? live[index] : nullptr);
            }
            ASSERT_EQ(list.MaxValidIndex(), high);
            ASSERT_EQ(list.ValidCount(), static_cast<int>(live.size()));
            ASSERT_GE(list.Capacity(), high);
        }
        std::vector<const int*> seen, want;
        list.ProcessAll([&](const int* p) { seen.push_back(p); });
        // The map iterates by ascending index, the same order ProcessAll promises.
        for (auto& [i, v] : live) want.push_back(v);
        ASSERT_EQ(seen, want);
    }
}

}  // namespace
}  // namespace Corvina
