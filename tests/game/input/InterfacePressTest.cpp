/*
 * Checks who owns the primary mouse press, the interface or the world behind it, by playing whole
 * press, move and release gestures through fed mouse input. A reader component records the answer
 * during the release frame, and the tests ask again once the frame is over, so both sides of the
 * event system's update are covered. Ownership is asked through a static call that takes no
 * gesture, so the tests also run several gestures in a row to show that one doesn't colour the
 * next.
 */
#include "game/input/InterfacePress.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/input/JoystickData.h"
#include "game/input/TwoAxisGestureDetection.h"
#include "tests/game/support/AvatarTestSupport.h"

using namespace engine;

namespace {

// Reads, in its own update, whether the press being released belongs to the interface. Made before
// the event system, so it reads before that frame's pointer events are sent.
class ReleaseReader : public Component {
  public:
    void Update() override {
        if (Input::GetMouseButtonUp(0)) owned = game::InterfacePress::OwnsPrimaryPress();
    }
    // Empty until a release has been seen, which lets a test tell "not owned" from "never read".
    std::optional<bool> owned;
};

// On the 540 x 960 screen: a joystick touch area over the lower half, a button-sized picture in
// the top-left corner, and nothing that catches pointers elsewhere in the upper half.
class InterfacePressTest : public avatar_test::AvatarTest {
  protected:
    InterfacePressTest() {
        reader = GameObject::Create("Reader")->AddComponent<ReleaseReader>();
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        GameObject* area = GameObject::Create("JoystickArea", canvas->transform());
        RectTransform* areaRect = RectTransform::Require(*area);
        areaRect->setAnchorMin({0, 0});
        areaRect->setAnchorMax({1, 0.5f});
        // With no extra size the area is exactly its anchored part of the canvas, screen heights 0
        // to 480.
        areaRect->setSizeDelta({0, 0});
        area->AddComponent<Image>()->setColor(Color::Clear());
        auto* stick = area->AddComponent<game::TwoAxisGestureDetection>();
        stick->joystickData = game::CreateAsset<game::JoystickData>("Joystick");
        stick->floating = true;
        stick->autoReset = true;
        GameObject* button = GameObject::Create("Button", canvas->transform());
        RectTransform* buttonRect = RectTransform::Require(*button);
        buttonRect->setAnchorMin({0, 1});
        buttonRect->setAnchorMax({0, 1});
        buttonRect->setPivot({0, 1});
        // A canvas unit is half a pixel here, so the button covers x 0 to 150 and y 860 to 960 on
        // screen. A press at (60, 920) dragged 60 to the right ends at x 120, still on it.
        buttonRect->setSizeDelta({300, 200});
        button->AddComponent<Image>();
        Step();
    }

    // Presses at `from`, moves through `path` a frame a step, then releases where the last step
    // ended; with `releaseMoves`, the last step comes in the frame of the release itself.
    void Gesture(Vector2 from, const std::vector<Vector2>& path, bool releaseMoves) {
        Input::Feed::MouseMove(from);
        Input::Feed::MouseButton(0, true);
        Step();
        for (size_t i = 0; i < path.size(); ++i) {
            Input::Feed::MouseMove(from + path[i]);
            // Skipping the last step leaves that move pending, so it arrives together with the
            // button going up. With a path of one point, the release frame is then the first to
            // see any movement.
            if (i + 1 < path.size() || !releaseMoves) Step();
        }
        Input::Feed::MouseButton(0, false);
        Step();
    }

    ReleaseReader* reader = nullptr;
};

}  // namespace

TEST_F(InterfacePressTest, APressTheInterfaceTookIsItsOwnUnlessItIsAStillTapOnTheJoystickArea) {
    struct Case {
        const char* what;
        Vector2 from;
        std::vector<Vector2> path;
        bool releaseMoves;
        bool owned;
    };
    // Above the touch area, which ends at height 480, and clear of the button.
    const Vector2 world{400, 700};
    const Vector2 button{60, 920};
    const Vector2 stick{270, 240};
    const std::vector<Case> cases = {
        {"a still tap on nothing", world, {}, false, false},
        {"a drag over nothing", world, {{0, -30}, {0, -60}}, false, false},
        {"a still tap on the button", button, {}, false, true},
        {"a drag on the button", button, {{30, 0}, {60, 0}}, false, true},
        {"a still tap on the joystick area", stick, {}, false, false},
        {"a wobble under the drag distance", stick, {{3, 2}, {-2, 3}}, false, false},
        {"a drag of the stick", stick, {{-30, 0}, {-60, 0}, {-90, 0}}, false, true},
        {"a drag of the stick back to where it began", stick, {{40, 0}, {80, 0}, {0, 0}}, false, true},
        {"a stick flicked in the release frame", stick, {{-60, 0}}, true, true},
        {"a drag from the stick out over the world", stick, {{0, 120}, {0, 400}}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared so that an answer left by the previous case can't pass for this one.
        reader->owned.reset();
        Gesture(c.from, c.path, c.releaseMoves);
        ASSERT_TRUE(reader->owned.has_value()) << "the release was seen";
        EXPECT_EQ(*reader->owned, c.owned) << "read before the event system's update";
        EXPECT_EQ(game::InterfacePress::OwnsPrimaryPress(), c.owned) << "read after it";
        Step(2);
    }
}

TEST_F(InterfacePressTest, APressIsNoLongerTheInterfacesOnceTheNextOneBeginsOverTheWorld) {
    Gesture({60, 920}, {}, false);
    ASSERT_TRUE(game::InterfacePress::OwnsPrimaryPress());
    // Steers the stick for real, leaving behind the drag that the last tap below must not inherit.
    Gesture({270, 240}, {{-60, 0}, {-90, 0}}, false);
    ASSERT_TRUE(game::InterfacePress::OwnsPrimaryPress());
    Gesture({400, 700}, {}, false);
    EXPECT_FALSE(game::InterfacePress::OwnsPrimaryPress());
    Gesture({270, 240}, {}, false);
    EXPECT_FALSE(game::InterfacePress::OwnsPrimaryPress()) << "the steering of an earlier press is forgotten";
}

class InterfacePressWithoutEvents : public avatar_test::AvatarTest {};

TEST_F(InterfacePressWithoutEvents, WithoutAnEventSystemNoPressIsTheInterfaces) {
    // The point where the other fixture has its button, pressed here without creating an event
    // system.
    Input::Feed::MouseMove({60, 920});
    Input::Feed::MouseButton(0, true);
    Step();
    Input::Feed::MouseButton(0, false);
    Step();
    EXPECT_FALSE(game::InterfacePress::OwnsPrimaryPress());
}
