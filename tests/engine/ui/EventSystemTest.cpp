#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UITestSupport.h"

using namespace ui_test;
using Log = std::vector<std::string>;

namespace {

// A panel with a button on it, and a full-screen touch area below both.
class Events : public UITest {
  protected:
    Events() {
        canvas_ = MakeCanvas();
        MakeEventSystem();
        area_ = MakeImage("area", canvas_->transform(), {0, 0}, {1080, 1920});
        panel_ = MakeImage("panel", canvas_->transform(), {0, 0}, {600, 600});
        button_ = MakeImage("button", panel_->transform(), {0, 0}, {200, 100});
        Record(area_);
        Record(panel_);
        Record(button_);
        Step();
        log_.clear();
    }
    // Button centre, inside the panel only, and outside the panel, in screen pixels.
    const Vector2 kButton = ToScreen({0, 0});
    const Vector2 kPanel = ToScreen({0, 200});
    const Vector2 kOutside = ToScreen({0, 700});

    Canvas* canvas_;
    Image* area_;
    Image* panel_;
    Image* button_;
};

}  // namespace

TEST_F(Events, AClickReachesOnlyTheTopmostGraphic) {
    Input::Feed::MouseMove(kButton);
    Step();
    log_.clear();
    Click(kButton);
    EXPECT_EQ(log_, (Log{"down button", "up button", "click button"}));
    log_.clear();
    Click(kPanel);
    // Moving onto the panel leaves the button; the panel stays entered.
    EXPECT_EQ(log_, (Log{"exit button", "down panel", "up panel", "click panel"}));
}

TEST_F(Events, HoverEntersAndLeavesEachObjectOnTheWay) {
    // The mouse starts at the bottom-left corner, over the full-screen area.
    Input::Feed::MouseMove(kButton);
    Step();
    EXPECT_EQ(log_, (Log{"exit area", "enter button", "enter panel"}));
    log_.clear();
    Input::Feed::MouseMove(kOutside);
    Step();
    EXPECT_EQ(log_, (Log{"exit button", "exit panel", "enter area"}));
    log_.clear();
    Input::Feed::MouseMove(kOutside + Vector2{5, 0});
    Step();
    EXPECT_TRUE(log_.empty());
}

TEST_F(Events, AStillMouseSeesWhatMovesAwayFromUnderItAndWhatComesUnderItOnceItMoves) {
    Input::Feed::MouseMove(kButton);
    Step();
    log_.clear();
    // The button slides away from under the resting mouse: it is left at once.
    button_->rectTransform()->setAnchoredPosition({0, 400});
    Step();
    EXPECT_EQ(log_, (Log{"exit button"}));
    log_.clear();
    // Over nothing and still, frames pass without events; the area switched on under the mouse
    // is entered once the mouse moves again.
    area_->gameObject()->SetActive(false);
    panel_->gameObject()->SetActive(false);
    Step(3);
    log_.clear();
    Input::Feed::MouseMove(kOutside);
    Step();
    area_->gameObject()->SetActive(true);
    Step(3);
    EXPECT_TRUE(log_.empty()) << "nothing entered while the mouse rests";
    Input::Feed::MouseMove(kOutside + Vector2{1, 0});
    Step();
    EXPECT_EQ(log_, (Log{"enter area"}));
    // A press where the mouse rests still reaches what is under it.
    log_.clear();
    Click(kOutside + Vector2{1, 0});
    EXPECT_EQ(log_, (Log{"down area", "up area", "click area"}));
}

TEST_F(Events, CanvasGroupsDecideWhetherTheirBranchCatchesThePointer) {
    CanvasGroup* group = panel_->gameObject()->AddComponent<CanvasGroup>();
    struct Case {
        bool blocks;
        float alpha;
        const char* clicked;
    };
    // A faded-out group still catches presses while it blocks; one that does not block lets them
    // through to the area below.
    const Case cases[] = {{true, 1, "click button"}, {true, 0, "click button"}, {false, 1, "click area"}};
    for (const Case& c : cases) {
        group->setBlocksRaycasts(c.blocks);
        group->setAlpha(c.alpha);
        log_.clear();
        Click(kButton);
        ASSERT_FALSE(log_.empty());
        EXPECT_EQ(log_.back(), c.clicked) << "blocks " << c.blocks << " alpha " << c.alpha;
    }
    // A disabled group has no say.
    group->setEnabled(false);
    log_.clear();
    Click(kButton);
    EXPECT_EQ(log_.back(), "click button");
}

TEST_F(Events, SwitchingOffTheHitTestLetsTheClickThroughToWhatIsBelow) {
    button_->setRaycastTarget(false);
    Click(kButton);
    EXPECT_EQ(log_.back(), "click panel");
    panel_->setRaycastTarget(false);
    log_.clear();
    Click(kButton);
    EXPECT_EQ(log_.back(), "click area");
    // An inactive object is not hit either.
    area_->gameObject()->SetActive(false);
    log_.clear();
    Click(kButton);
    EXPECT_TRUE(log_.empty());
}

TEST_F(Events, ReleaseElsewhereSendsUpToThePressedObjectButNoClick) {
    Input::Feed::MouseMove(kButton);
    Input::Feed::MouseButton(0, true);
    Step();
    log_.clear();
    // Jump away in one frame: past the drag threshold, so the button (which handles drags) takes one.
    Input::Feed::MouseMove(kOutside);
    Input::Feed::MouseButton(0, false);
    Step();
    EXPECT_EQ(log_, (Log{"exit button", "exit panel", "enter area", "begindrag button", "drag button",
                         "up button", "enddrag button"}));
}

TEST_F(Events, ADragPastTheThresholdCancelsTheClick) {
    Input::Feed::TouchDown(0, kButton);
    Step();
    Input::Feed::TouchMove(0, kButton + Vector2{6, 0});
    Step();
    EXPECT_EQ(log_, (Log{"exit area", "enter button", "enter panel", "down button"}))
        << "6 px is not a drag yet";
    Input::Feed::TouchMove(0, kButton + Vector2{12, 0});
    Step();
    Input::Feed::TouchMove(0, kButton + Vector2{20, 0});
    Step();
    Input::Feed::TouchUp(0, kButton + Vector2{20, 0});
    Step();
    EXPECT_EQ(log_, (Log{"exit area", "enter button", "enter panel", "down button", "begindrag button",
                         "drag button", "drag button", "up button", "enddrag button"}));

    // Under the threshold the same press is a click.
    log_.clear();
    Input::Feed::TouchDown(0, kButton);
    Step();
    Input::Feed::TouchMove(0, kButton + Vector2{9, 0});
    Step();
    Input::Feed::TouchUp(0, kButton + Vector2{9, 0});
    Step();
    EXPECT_EQ(log_, (Log{"down button", "up button", "click button"}));
}

TEST_F(Events, EventsBubbleToTheNearestAncestorThatHandlesThem) {
    // A label on a clickable card: the label has no handler, the card takes the click.
    std::vector<std::string> clicks;
    RectTransform* card = MakeRect("card", canvas_->transform(), {0, -600}, {300, 300});
    card->gameObject()->AddComponent<Image>();
    card->gameObject()->AddComponent<ClickRecorder>(&clicks);
    MakeImage("label", card->transform(), {0, 0}, {100, 50});
    Click(ToScreen({0, -600}));
    EXPECT_EQ(clicks, (Log{"click card"}));
}

TEST_F(Events, DragsGoToTheDragHandlerAndReportPositions) {
    // The joystick area: the press and the drag land on the full-screen area.
    Input::Feed::TouchDown(0, kOutside);
    Step();
    Input::Feed::TouchMove(0, kOutside + Vector2{0, -30});
    Step();
    auto* area = area_->GetComponent<EventRecorder>();
    EXPECT_EQ(area->last.pressPosition, kOutside);
    EXPECT_EQ(area->last.position, kOutside + Vector2(0, -30));
    EXPECT_EQ(area->last.delta, Vector2(0, -30));
    EXPECT_TRUE(area->last.dragging);
    const PointerEventData* data = EventSystem::current()->GetPointerEventData(0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->pointerPress.get(), area_->gameObject());
    EXPECT_EQ(data->pointerDrag.get(), area_->gameObject());

    Vector2 local;
    ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(*area_->rectTransform(),
                                                                  area->last.position, local));
    EXPECT_NEAR(local.y, 700 * 1 - 60, 1e-3f);
}

TEST_F(Events, EachTouchIsAPointerOfItsOwn) {
    Input::Feed::TouchDown(0, kButton);
    Input::Feed::TouchDown(3, kOutside);
    Step();
    EXPECT_EQ(button_->GetComponent<EventRecorder>()->last.pointerId, 0);
    EXPECT_EQ(area_->GetComponent<EventRecorder>()->last.pointerId, 3);
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject(3));
    log_.clear();
    Input::Feed::TouchUp(3, kOutside);
    Step();
    EXPECT_EQ(log_, (Log{"up area", "click area", "exit area"}));
    EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject(3));
    log_.clear();
    Input::Feed::TouchUp(0, kButton);
    Step();
    EXPECT_EQ(log_, (Log{"up button", "click button"}));
}

TEST_F(Events, IsPointerOverGameObjectSeesOnlyGraphicsThatCatchThePointer) {
    area_->gameObject()->SetActive(false);
    Input::Feed::MouseMove(kOutside);
    Step();
    EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject());
    Input::Feed::MouseMove(kPanel);
    Step();
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject());
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject(0));
    panel_->setRaycastTarget(false);
    EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject());
    EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject(7)) << "no such finger";
}

TEST_F(Events, HigherSortingOrderCanvasesAreOnTop) {
    Canvas* popup = MakeCanvas("Popup", 10);
    Image* window = MakeImage("window", popup->transform(), {0, 0}, {400, 400});
    Record(window);
    Click(kButton);
    EXPECT_EQ(log_.back(), "click window");
    const auto hits = EventSystem::current()->RaycastAll(kButton);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].gameObject, window->gameObject());
    EXPECT_EQ(hits[1].gameObject, button_->gameObject());
    EXPECT_EQ(hits[2].gameObject, panel_->gameObject());
    EXPECT_EQ(hits[3].gameObject, area_->gameObject());

    popup->setSortingOrder(-1);
    log_.clear();
    Click(kButton);
    EXPECT_EQ(log_.back(), "click button");
    // Later siblings draw over earlier ones: the full-screen area moved last now covers the panel.
    area_->transform()->SetAsLastSibling();
    log_.clear();
    Click(kButton);
    EXPECT_EQ(log_.back(), "click area");
}

TEST_F(Events, OnlyTheLastEnabledEventSystemWorks) {
    EventSystem* first = EventSystem::current();
    EventSystem* second = MakeEventSystem();
    EXPECT_EQ(EventSystem::current(), second);
    Click(kButton);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "click button"), 1);
    second->setEnabled(false);
    EXPECT_EQ(EventSystem::current(), first);
}
