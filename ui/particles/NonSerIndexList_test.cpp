/*
 * Tests the slot list by random comparison with a simple model and by a fixed walk through its
 * edge cases. Each random step is applied to both list and model, after which results, counts and
 * capacity must agree. A separate array remembers the last value stored per index, which lets the
 * final loop show that freeing a slot leaves its value alone.
 */
#include "ui/particles/NonSerIndexList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace Corvina {
namespace {

// The list's contract as plainly as it can be said: a set of used indices, a stack of freed ones.
struct Model {
    std::vector<int> freed;
    std::set<int> used;
    int next = 0;
    int Add() {
        int i;
        if (!freed.empty()) {
            i = freed.back();
            freed.pop_back();
        } else {
            i = next++;
        }
        used.insert(i);
        return i;
    }
    bool Remove(int i) {
        // Covers free, negative and never issued indices alike, since none of them is in the used
        // set.
        if (!used.count(i)) return false;
        used.erase(i);
        freed.push_back(i);
        return true;
    }
};

TEST(NonSerIndexListTest, BehavesAsTheModelUnderRandomUse) {
    // The fixed seed makes a failure repeat at the same step.
    std::mt19937 rng(21);
    // Starting at 3 lets the array grow early in the run, to 6 and then 12.
    NonSerIndexList<int> list(3);
    Model model;
    std::vector<int> values(1000, -1);
    for (int step = 0; step < 5000; ++step) {
        const int op = static_cast<int>(rng() % 3);
        if (op == 0) {
            const int v = step;
            const int i = list.AddOne(v);
            ASSERT_EQ(i, model.Add()) << "step " << step;
            values[static_cast<size_t>(i)] = v;
        } else {
            // Any index, in range or not, used, free or never handed out.
            const int i = static_cast<int>(rng() % static_cast<unsigned>(model.next + 3)) - 1;
            // With next = 5 the index is drawn from -1 to 6, so -1, 5 and 6 must be refused.
            ASSERT_EQ(list.RemoveAtIndex(i), model.Remove(i)) << "step " << step << " index " << i;
        }
        ASSERT_EQ(list.ValidCount(), static_cast<int>(model.used.size()));
        ASSERT_EQ(list.MaxValidIndex(), model.next);
        ASSERT_GE(list.Capacity(), list.MaxValidIndex());
        ASSERT_EQ(static_cast<int>(list.GetAllDatas().size()), list.Capacity());
    }
    for (int i = 0; i < model.next; ++i) EXPECT_EQ(list[i], values[static_cast<size_t>(i)]) << "freed slots keep their value";
}

TEST(NonSerIndexListTest, EdgesOfTheContract) {
    NonSerIndexList<int> list;
    EXPECT_EQ(list.Capacity(), 4);
    EXPECT_EQ(NonSerIndexList<int>(0).Capacity(), 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list.AddOne(10 + i), i);
    EXPECT_TRUE(list.RemoveAtIndex(1));
    EXPECT_FALSE(list.RemoveAtIndex(1)) << "a slot freed twice is refused";
    EXPECT_EQ(list.AddOne(99), 1) << "only once back on the stack";
    EXPECT_EQ(list.AddOne(13), 3);
    EXPECT_FALSE(list.RemoveAtIndex(-1));
    EXPECT_FALSE(list.RemoveAtIndex(list.MaxValidIndex()));
    // Indices 0 to 3 have been handed out by now, so 4 is still outside, and reading it gives
    // int{}, which is 0.
    list.SetValueAtIndex(4, 5);  // outside: ignored
    EXPECT_EQ(list[4], 0);
    EXPECT_EQ(list[-1], 0);
    list.AddOne(14);
    EXPECT_EQ(list.Capacity(), 8) << "the fifth slot doubles the array";
    EXPECT_EQ(list.GetAllDatas()[1], 99) << "old values are copied into the grown array";
}

}  // namespace
}  // namespace Corvina
