/*
 * Checks which pointer gestures pass through the interface to the crowd and which the interface
 * keeps. The fixture lays a touch area and two pictures over a spawned crowd, and one table-driven
 * test plays taps and drags on them through the simulated mouse. The crowd is never rebuilt
 * between cases, so a case starts with the selection its predecessor left, and the test taps a
 * machine first where a case needs a selection that has gone. Results are read from the crowd's
 * selection state, its working centre and the machines' targets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/input/JoystickData.h"
#include "game/input/TwoAxisGestureDetection.h"
#include "game/machines/MinionCrowdMovementManager.h"
#include "tests/game/machines/MachineTestSupport.h"

using namespace machine_test;
using game::MinionUnit;
using Selection = game::MinionCrowdMovementManager::CrowdSelectionEnumeration;

namespace {

// The crowd idle in the lower half of the screen, under a joystick touch area that takes that
// whole half, with a button-sized picture in the top-left corner over bare ground and another
// over one of the machines.
class CrowdUnderTheInterfaceTest : public MachineTest {
  protected:
    // The order matters: the canvas parts need no crowd, but the second picture is placed from a
    // machine's position, so a frame has to run in between to spawn the machines.
    CrowdUnderTheInterfaceTest() {
        BuildGround();
        BuildCamera();
        BuildInventory();
        BuildMarker();
        BuildCrowd(3, {0, 0, -8}, {2.5f, 3});
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        engine::GameObject* canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>();
        engine::GameObject* area = engine::GameObject::Create("JoystickArea", canvas->transform());
        engine::RectTransform* areaRect = engine::RectTransform::Require(*area);
        // Anchors from (0, 0) to (1, 0.5) with no extra size make the area follow the screen: full
        // width, and the lower 480 of 960 pixels.
        areaRect->setAnchorMin({0, 0});
        areaRect->setAnchorMax({1, 0.5f});
        areaRect->setSizeDelta({0, 0});
        area->AddComponent<engine::Image>()->setColor(engine::Color::Clear());
        auto* stick = area->AddComponent<game::TwoAxisGestureDetection>();
        stick->joystickData = game::CreateAsset<game::JoystickData>("Joystick");
        stick->floating = true;
        stick->autoReset = true;
        cornerButton = Picture(*canvas, {60, 900});
        Step();
        // Made once the crowd has spawned, over the machine farthest from the first.
        const Vector3 first = Machines()[0]->transform()->position();
        MinionUnit* covered = Machines()[1];
        // Taking the farther of the two remaining machines keeps the 40-pixel picture away from
        // the first machine, which the test taps directly.
        if (engine::math::Distance(Machines()[2]->transform()->position(), first) >
            engine::math::Distance(covered->transform()->position(), first))
            covered = Machines()[2];
        machineButton = Picture(*canvas, ScreenPointOf(covered->transform()->position()));
        Step();
    }

    // A picture that catches pointers, 40 pixels square, centred at `centre`; returns the centre.
    static Vector2 Picture(engine::GameObject& canvas, Vector2 centre) {
        engine::GameObject* button = engine::GameObject::Create("Button", canvas.transform());
        engine::RectTransform* rect = engine::RectTransform::Require(*button);
        // Both anchors sit in the canvas's bottom-left corner, so positions count from there as
        // screen points do: (60, 900) in pixels becomes (120, 1800) in canvas units.
        rect->setAnchorMin({0, 0});
        rect->setAnchorMax({0, 0});
        // The canvas counts two units a pixel on this screen.
        rect->setAnchoredPosition(centre * 2.0f);
        rect->setSizeDelta({80, 80});
        button->AddComponent<engine::Image>();
        return centre;
    }

    // A press at `from`, a slide to `to` over six frames, and the release there.
    void Drag(Vector2 from, Vector2 to) {
        engine::Input::Feed::MouseMove(from);
        engine::Input::Feed::MouseButton(0, true);
        Step();
        // A 100-pixel slide moves about 16.7 pixels a frame, and the sixth move lands on `to`, so
        // the release adds no movement of its own.
        for (int i = 1; i <= 6; ++i) {
            engine::Input::Feed::MouseMove(from + (to - from) * (static_cast<float>(i) / 6.0f));
            Step();
        }
        engine::Input::Feed::MouseButton(0, false);
        Step();
    }

    Vector2 cornerButton;   // over bare ground, above the joystick's half
    Vector2 machineButton;  // over a machine other than the first
};

}  // namespace

TEST_F(CrowdUnderTheInterfaceTest, OnlyAStillTapOnTheJoysticksAreaOrOffTheInterfaceReachesTheWorld) {
    struct Case {
        const char* what;
        bool selectedBefore;
        Vector2 from;
        Vector2 to;  // equal to `from` for a still tap
        bool selectedAfter;
    };
    const Vector2 machine = ScreenPointOf(Machines()[0]->transform()->position() + Vector3(0, 0.6f, 0));
    const Vector2 groundUnderStick = ScreenPointOf({6, 0, -12});
    const Vector2 groundAbove = ScreenPointOf({-6, 0, 10});
    // Drags start at the target minus this, 100 pixels to its right, and end on the target. The
    // release is therefore over something that would react if the drag were taken for a tap.
    const Vector2 slide{-100, 0};
    // The picture reaches at most about 28 pixels from its centre, at its corners, so 40 leaves
    // the tapped point uncovered.
    ASSERT_GT(glm::length(machine - machineButton), 40) << "the picture leaves the first machine clear";
    ASSERT_LT(machine.y, 480) << "the first machine lies under the joystick's area";
    const std::vector<Case> cases = {
        {"a joystick drag that ends on a machine", false, machine - slide, machine, false},
        {"a still tap on a picture over a machine", false, machineButton, machineButton, false},
        {"a still tap on a machine under the joystick's area", false, machine, machine, true},
        {"a joystick drag that ends on the ground", true, groundUnderStick - slide, groundUnderStick, true},
        {"a still tap on a picture over the ground", true, cornerButton, cornerButton, true},
        {"a still tap on the ground under the joystick's area", true, groundUnderStick, groundUnderStick,
         false},
        {"a still tap on the ground off the interface", true, groundAbove, groundAbove, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last case needs this: the tap before it sends the crowd off and clears the
        // selection. The extra frames keep the next release from coming too soon after the
        // selecting one to count as an order.
        if (c.selectedBefore && crowd->CurrentCrowdState == Selection::NONE) {
            TapWorld(Machines()[0]->transform()->position() + Vector3(0, 0.6f, 0));
            Step(4);
        }
        ASSERT_EQ(crowd->CurrentCrowdState == Selection::SELECTED, c.selectedBefore);
        const Vector3 centreBefore = crowd->GetWorkingCenterPosition();
        if (c.from == c.to)
            Tap(c.from);
        else
            Drag(c.from, c.to);
        Step(2);
        EXPECT_EQ(crowd->CurrentCrowdState == Selection::SELECTED, c.selectedAfter);
        if (c.selectedBefore && c.selectedAfter) {
            EXPECT_EQ(crowd->GetWorkingCenterPosition(), centreBefore) << "the crowd was sent nowhere";
        }
        // Losing the selection means an order was given. Projecting the new centre back to the
        // screen must give the tapped pixel, and the machines must share that exact point.
        if (c.selectedBefore && !c.selectedAfter) {
            const Vector3 centre = crowd->GetWorkingCenterPosition();
            const Vector3 screen = camera->WorldToScreenPoint(centre);
            EXPECT_NEAR(screen.x, c.to.x, 1) << "sent to the ground under the tap";
            EXPECT_NEAR(screen.y, c.to.y, 1);
            for (MinionUnit* unit : Machines())
                EXPECT_EQ(unit->targetWorkPosition, centre);
        }
    }
}
