/*
 * Checks sorting groups and their items under a test engine. The tests build objects below a root
 * group that starts at 100, let a frame run the start callbacks, then compare the canvases'
 * sorting orders with start order plus sub-order. The frame matters: until it has run, the group
 * has collected nothing.
 */
#include "ui/layout/UISortingOrderController.h"

#include <gtest/gtest.h>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/GameObject.h"
#include "platform/core/TestEngine.h"
#include "ui/layout/UISortingOrderItem.h"

namespace Corvina {
namespace {

using engine::Canvas;
using engine::GameObject;

struct SortingTest : ::testing::Test {
    engine::TestEngine engine;
    GameObject* root = engine::CreateUIObject("Popup");
    UISortingOrderController* group = nullptr;

    void SetUp() override {
        group = root->AddComponent<UISortingOrderController>();
        // Set before the first frame, so the collection in Start already sorts by it and no
        // refresh is needed.
        group->_startOrder = 100;
    }
    UISortingOrderItem* Item(const char* name, int sub, GameObject* parent) {
        GameObject* go = engine::CreateUIObject(name, parent);
        go->AddComponent<Canvas>();
        auto* item = go->AddComponent<UISortingOrderItem>();
        item->subOrder = sub;
        return item;
    }
    static Canvas* CanvasOf(UISortingOrderItem* i) { return i->GetComponent<Canvas>(); }
};

TEST_F(SortingTest, ItemsSortAtTheGroupStartPlusTheirSubOrder) {
    auto* a = Item("a", 5, root);
    // b hangs below a but still counts from the group: 100 - 3 = 97, not 105 - 3.
    auto* b = Item("b", -3, a->gameObject());
    engine.Frames(1);
    EXPECT_EQ(CanvasOf(a)->sortingOrder, 105);
    EXPECT_EQ(CanvasOf(b)->sortingOrder, 97);
    EXPECT_TRUE(CanvasOf(a)->overrideSorting);
    EXPECT_EQ(CanvasOf(a)->sortingLayerName, "UI");
    group->set_StartOrder(200);
    EXPECT_EQ(CanvasOf(a)->sortingOrder, 205);
    EXPECT_EQ(CanvasOf(b)->sortingOrder, 197);
    // The field alone leaves the canvas at 205; Refresh brings 200 + 7.
    a->subOrder = 7;
    a->Refresh();
    EXPECT_EQ(CanvasOf(a)->sortingOrder, 207);
}

TEST_F(SortingTest, CollectTakesInactiveDescendantsAndDropsItemsThatLeft) {
    auto* kept = Item("kept", 1, root);
    GameObject* hidden = engine::CreateUIObject("hidden", root);
    hidden->SetActive(false);
    auto* late = Item("late", 2, hidden);
    engine.Frames(1);
    EXPECT_EQ(group->items(), (std::vector<UISortingOrderItem*>{kept, late}));
    EXPECT_EQ(CanvasOf(late)->sortingOrder, 102);  // written although inactive

    GameObject* elsewhere = engine::CreateUIObject("elsewhere");
    // Moving the object tells the group nothing; kept stays listed until CollectItems runs again.
    kept->gameObject()->SetParent(elsewhere);
    group->CollectItems();
    group->set_StartOrder(300);
    EXPECT_EQ(group->items(), (std::vector<UISortingOrderItem*>{late}));
    EXPECT_EQ(kept->orderController(), nullptr);
    EXPECT_EQ(CanvasOf(kept)->sortingOrder, 101) << "a dropped item keeps its last order";
    EXPECT_EQ(CanvasOf(late)->sortingOrder, 302);
}

TEST_F(SortingTest, AnItemBelongsToOneGroupAndADestroyedOneIsNeverReached) {
    auto* item = Item("item", 4, root);
    engine.Frames(1);
    GameObject* other = engine::CreateUIObject("Other");
    auto* second = other->AddComponent<UISortingOrderController>();
    second->_startOrder = 10;
    // Runs second's own Start first: its CollectItems would otherwise come later and drop the item
    // registered below.
    engine.Frames(1);

    second->RegisterItem(item);
    EXPECT_EQ(CanvasOf(item)->sortingOrder, 14);
    EXPECT_TRUE(group->items().empty()) << "the old group let it go";
    group->set_StartOrder(500);
    // 504 here would mean the old group still reached it.
    EXPECT_EQ(CanvasOf(item)->sortingOrder, 14);

    item->SetOrderController(group);
    EXPECT_EQ(CanvasOf(item)->sortingOrder, 504);
    EXPECT_TRUE(second->items().empty());
    item->SetOrderController(nullptr);
    EXPECT_TRUE(group->items().empty());
    EXPECT_EQ(CanvasOf(item)->sortingOrder, 504);

    group->RegisterItem(item);
    // Only a request: the object lasts until the frame ends, so items() has to leave it out
    // already.
    engine::Object::Destroy(item->gameObject());
    EXPECT_TRUE(group->items().empty());
    group->set_StartOrder(1);  // must not touch the dying item
    engine.Frames(1);
    group->set_StartOrder(2);
    EXPECT_TRUE(group->items().empty());
}

TEST_F(SortingTest, AnItemJoinsTheNearestActiveGroupAboveAtStart) {
    GameObject* inner = engine::CreateUIObject("inner", root);
    auto* near = inner->AddComponent<UISortingOrderController>();
    near->_startOrder = 50;
    near->set_enabled(false);
    // The group's Start collects before the item exists, so the item has to find its group in its
    // own Start.
    engine.Frames(1);
    auto* item = Item("item", 1, inner);
    engine.Frames(1);
    EXPECT_EQ(item->orderController(), group) << "the disabled group is passed over";
    // Joining near would give 51.
    EXPECT_EQ(CanvasOf(item)->sortingOrder, 101);
}

}  // namespace
}  // namespace Corvina
