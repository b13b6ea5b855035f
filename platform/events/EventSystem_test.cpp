/*
 * Exercises the event system end to end: input is injected or set on the engine's mouse state,
 * frames are run, and the exact order of handler calls is compared. A raycaster with fixed
 * rectangles stands in for real hit testing, and recorder components write each event into one log
 * owned by the fixture. Input takes effect only when a frame runs, so each test injects, steps the
 * engine, then takes the log. Reading it also empties it, which keeps the expectations of
 * successive steps apart.
 */
#include "platform/events/EventSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/TestEngine.h"
#include "platform/events/BaseRaycaster.h"
#include "platform/events/EventHandlers.h"
#include "platform/math/Rect.h"

namespace engine::events {
namespace {

// Hits the objects whose screen rectangle holds the pointer; later ones in front.
class BoxRaycaster : public BaseRaycaster {
public:
    std::vector<std::pair<Handle<GameObject>, Rect>> boxes;
    void Raycast(PointerEventData& d, std::vector<RaycastResult>& out) override {
        int depth = 0;
        for (auto& [go, r] : boxes) {
            // Counted before the skip, so depth follows the place in boxes and not the number of
            // hits. At (10, 10) panel has depth 1 and left has 2, so left sorts in front.
            ++depth;
            if (!go || !r.Contains(d.position)) continue;
            RaycastResult h;
            h.gameObject = go;
            h.module = this;
            h.depth = depth;
            h.index = static_cast<float>(out.size());
            out.push_back(h);
        }
    }
};

// Records every event it gets as "<object>:<event>".
class Recorder : public Behaviour,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler,
                 public ISelectHandler,
                 public IDeselectHandler,
                 public ISubmitHandler {
public:
    // Must be set before the first event arrives, because Note writes through it unchecked.
    std::vector<std::string>* log = nullptr;
    int lastClickCount = 0;
    void Note(const char* what) { log->push_back(gameObject()->name + ":" + what); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData& d) override {
        // Copied here because the pointer data of a touch is gone once it is released.
        lastClickCount = d.clickCount;
        Note("click");
    }
    void OnBeginDrag(PointerEventData&) override { Note("begindrag"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("enddrag"); }
    void OnDrop(PointerEventData&) override { Note("drop"); }
    void OnSelect(BaseEventData&) override { Note("select"); }
    void OnDeselect(BaseEventData&) override { Note("deselect"); }
    void OnSubmit(BaseEventData&) override { Note("submit"); }
};

// Takes presses and clicks only.
class Clicker : public Behaviour, public IPointerDownHandler, public IPointerClickHandler {
public:
    // With no up, enter or exit handlers, this component leaves only its down and click entries in
    // the log.
    std::vector<std::string>* log = nullptr;
    void OnPointerDown(PointerEventData&) override { log->push_back(gameObject()->name + ":down"); }
    void OnPointerClick(PointerEventData&) override { log->push_back(gameObject()->name + ":click"); }
};

struct EventSystemTest : ::testing::Test {
    TestEngine engine;
    std::vector<std::string> log;
    EventSystem* es = nullptr;
    BoxRaycaster* caster = nullptr;
    GameObject* panel = nullptr;  // 0..100 square
    GameObject* left = nullptr;   // child of panel, 0..50 wide
    GameObject* right = nullptr;  // child of panel, 50..100 wide

    void SetUp() override {
        es = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        caster = GameObject::Create("Canvas")->AddComponent<BoxRaycaster>();
        panel = GameObject::Create("panel", caster->gameObject());
        left = GameObject::Create("left", panel);
        right = GameObject::Create("right", panel);
        // The rectangles take x, y, width and height. Children come after the panel so that they
        // win over it where they overlap.
        caster->boxes = {{panel, Rect(0, 0, 100, 100)}, {left, Rect(0, 0, 50, 100)}, {right, Rect(50, 0, 50, 100)}};
        for (GameObject* g : {panel, left, right}) g->AddComponent<Recorder>()->log = &log;
    }
    // Leaves the log empty, so the next call returns only events that came later.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

// Moving from left to right keeps the shared panel hovered, so it gets neither exit nor enter.
// Moving to x 500 hits nothing and exits the whole chain, innermost first.
TEST_F(EventSystemTest, EnterAndExitWalkTheHierarchyFromTheCommonParent) {
    es->InjectPointerMove(PointerEventData::kMouseLeftId, {10, 10});
    engine.Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"left:enter", "panel:enter"}));
    es->InjectPointerMove(PointerEventData::kMouseLeftId, {60, 10});
    engine.Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"left:exit", "right:enter"}));
    EXPECT_TRUE(es->IsPointerOverGameObject());
    es->InjectPointerMove(PointerEventData::kMouseLeftId, {500, 10});
    engine.Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"right:exit", "panel:exit"}));
    EXPECT_FALSE(es->IsPointerOverGameObject());
}

// Id 0 is a touch, so the release also sends exits, after the click. The 2 pixels between press
// and release do not matter, as only move items can start a drag.
TEST_F(EventSystemTest, PressAndReleaseOnOneObjectClicksEvenWithinOneFrame) {
    es->InjectPointerDown(0, {10, 10});
    es->InjectPointerUp(0, {12, 10});
    engine.Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"left:enter", "panel:enter", "left:down", "left:up",
                                                "left:click", "left:exit", "panel:exit"}));
    EXPECT_EQ(es->GetPointerData(0), nullptr);  // a lifted touch is forgotten
}

// Hovering is updated before the release is handled, so exit and enter precede the up. The click
// receiver under the pointer is now right, not the pressed left, so no click follows.
TEST_F(EventSystemTest, ReleaseElsewhereSendsUpToThePressedObjectButNoClick) {
    es->InjectPointerDown(PointerEventData::kMouseLeftId, {10, 10});
    engine.Frames(1);
    Take();
    es->InjectPointerUp(PointerEventData::kMouseLeftId, {60, 10});
    engine.Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"left:exit", "right:enter", "left:up"}));
}

TEST_F(EventSystemTest, DragStartsPastTheThresholdAndReplacesTheClick) {
    es->InjectPointerDown(PointerEventData::kMouseLeftId, {10, 10});
    es->InjectPointerMove(PointerEventData::kMouseLeftId, {15, 10});  // 5 px: below the threshold
    engine.Frames(1);
    Take();
    // Exactly 10 pixels from the press, which is enough to start: begin and the first drag come
    // from this one move.
    es->InjectPointerMove(PointerEventData::kMouseLeftId, {20, 10});
    // The pointer crosses into right, so exit and enter are logged before the drag, which still
    // goes to left.
    es->InjectPointerMove(PointerEventData::kMouseLeftId, {70, 10});
    // The pressed left gets its up, the object under the pointer gets the drop, and the dragged
    // object gets its end last.
    es->InjectPointerUp(PointerEventData::kMouseLeftId, {70, 10});
    engine.Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"left:begindrag", "left:drag", "left:exit", "right:enter", "left:drag",
                                                "left:up", "right:drop", "left:enddrag"}));
}

// The label has no recorder, so both press and click climb to right, whose recorder holds the
// count.
TEST_F(EventSystemTest, PressBubblesToTheNearestReceiverAndCountsQuickRepeats) {
    GameObject* label = GameObject::Create("label", right);  // no receiver of its own
    caster->boxes.emplace_back(label, Rect(50, 0, 10, 10));
    Recorder* rightRec = right->GetComponent<Recorder>();
    for (int i = 0; i < 2; ++i) {
        es->InjectPointerDown(PointerEventData::kMouseLeftId, {55, 5});
        es->InjectPointerUp(PointerEventData::kMouseLeftId, {55, 5});
        // Steps 0.1 s per frame, so the second press falls within the 0.3 s limit and counts as 2.
        engine.Frames(1, 0.1);
    }
    EXPECT_EQ(rightRec->lastClickCount, 2);
    // Lets a full second pass, which is beyond the limit, so the next press counts from 1 again.
    engine.Frames(1, 1.0);
    es->InjectPointerDown(PointerEventData::kMouseLeftId, {55, 5});
    es->InjectPointerUp(PointerEventData::kMouseLeftId, {55, 5});
    engine.Frames(1);
    EXPECT_EQ(rightRec->lastClickCount, 1);
}

TEST_F(EventSystemTest, ClickGoesToAReceiverWithoutAPressHandlerOnlyWhenUpFindsTheSame) {
    // Placed beside the panel under the canvas, so no recorder lies among its ancestors to add
    // entries.
    GameObject* chip = GameObject::Create("chip", caster->gameObject());
    chip->AddComponent<Clicker>()->log = &log;
    caster->boxes.emplace_back(chip, Rect(200, 0, 10, 10));
    es->InjectPointerDown(3, {205, 5});
    es->InjectPointerUp(3, {205, 5});
    engine.Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"chip:down", "chip:click"}));
}

TEST_F(EventSystemTest, SelectionMovesWithSubmitGoingToTheSelected) {
    // Nothing was selected before, so this logs a select without a deselect. Both selection calls
    // act at once, while the submit waits for the frame and therefore reaches right.
    es->SetSelectedGameObject(left);
    es->SetSelectedGameObject(right);
    es->InjectSubmit();
    engine.Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"left:select", "left:deselect", "right:select", "right:submit"}));
    EXPECT_EQ(es->currentSelectedGameObject(), right);
}

TEST_F(EventSystemTest, DisabledOrDestroyedReceiversGetNothing) {
    // left is still what the raycaster hits; only its component stops receiving, so events pass to
    // the panel above it.
    left->GetComponent<Recorder>()->set_enabled(false);
    es->InjectPointerDown(PointerEventData::kMouseLeftId, {10, 10});
    engine.Frames(1);
    // The press bubbles past the disabled receiver to the panel.
    EXPECT_EQ(Take(), (std::vector<std::string>{"panel:enter", "panel:down"}));
    // The press was taken by the panel, so the later release has no pressed object left to notify
    // and must neither log nor crash.
    Object::Destroy(panel);
    engine.Frames(1);
    es->InjectPointerUp(PointerEventData::kMouseLeftId, {10, 10});
    engine.Frames(1);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(EventSystem::current(), es);
}

TEST_F(EventSystemTest, TheEnginesMouseStateDrivesTheMousePointers) {
    Input::SetMousePosition({10, 10});
    engine.Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"left:enter", "panel:enter"}));
    // The position has not changed since the last frame, so only a down is queued and no second
    // enter appears.
    Input::SetMouseButton(0, true);
    engine.Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"left:down"}));
    engine.Frames(1);  // still held: nothing new
    EXPECT_TRUE(Take().empty());
    Input::SetMouseButton(0, false);
    engine.Frames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"left:up", "left:click"}));
    Input::SetMouseButton(1, true);  // the right button presses its own pointer
    engine.Frames(1);
    // The right button's pointer has its own press state even though it takes no part in hovering.
    EXPECT_EQ(es->GetPointerData(PointerEventData::kMouseRightId)->pointerPress(), left);
    // The mouse state is static and outlives the fixture's objects, so a button left held would
    // show up in later tests.
    Input::Reset();
}

}  // namespace
}  // namespace engine::events
