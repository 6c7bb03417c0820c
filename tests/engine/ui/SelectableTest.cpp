/*
 * Drives buttons and toggles through simulated mouse input and checks what their listeners
 * receive. Input goes in at screen points, the event system passes it to the widget under the
 * pointer, and the widget changes state, tints its graphic and calls its delegates. The shared
 * shop object records those calls, so counts carry over from one click to the next within a test.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/UITestSupport.h"

using namespace ui_test;

namespace {

struct Shop {
    int opened = 0;
    std::vector<bool> sound;
    std::vector<int> levels;
    void OpenShop() { ++opened; }
    void SoundChanged(bool on) { sound.push_back(on); }
    void SelectLevel(int level) { levels.push_back(level); }
};

class Selectables : public UITest {
  protected:
    Selectables() {
        canvas_ = MakeCanvas();
        MakeEventSystem();
    }
    // The image is added before the widget and gives it something to hit and tint; the widget
    // takes it as its target graphic without being told.
    template <class T>
    T* Make(const std::string& name, Vector2 position) {
        Image* image = MakeImage(name, canvas_->transform(), position, {200, 100});
        return image->gameObject()->AddComponent<T>();
    }
    Canvas* canvas_;
    // Delegates are bound to this object's address, so it must stay alive while widgets can still
    // call it.
    Shop shop_;
};

}  // namespace

TEST_F(Selectables, AButtonRaisesItsWiredTargetsOnClickWhileInteractable) {
    Button* button = Make<Button>("shop", {0, 0});
    button->onClick().AddListener(MakeDelegate(&shop_, &Shop::OpenShop));
    // The 3 is bound when the listener is added, since a click carries no number of its own.
    button->onClick().AddListener(MakeDelegate(&shop_, &Shop::SelectLevel), 3);
    Click(ToScreen({0, 0}));
    EXPECT_EQ(shop_.opened, 1);
    EXPECT_EQ(shop_.levels, std::vector<int>{3});

    struct Case {
        const char* what;
        bool interactable, groupInteractable, enabled;
    };
    // Each row breaks just one of the three conditions, which shows that any one of them is enough
    // to block a click.
    const Case blocked[] = {{"not interactable", false, true, true},
                            {"group not interactable", true, false, true},
                            {"disabled", true, true, false}};
    CanvasGroup* group = canvas_->gameObject()->AddComponent<CanvasGroup>();
    for (const Case& c : blocked) {
        // All three are set on each pass so that the previous row's block doesn't linger and hide
        // a failure.
        button->setInteractable(c.interactable);
        group->setInteractable(c.groupInteractable);
        button->setEnabled(c.enabled);
        Click(ToScreen({0, 0}));
        EXPECT_EQ(shop_.opened, 1) << c.what;
        EXPECT_FALSE(button->IsInteractable()) << c.what;
    }
    button->setInteractable(true);
    group->setInteractable(true);
    button->setEnabled(true);
    Click(ToScreen({0, 0}));
    EXPECT_EQ(shop_.opened, 2);
}

TEST_F(Selectables, ColourTintFollowsTheStateOverTheFadeDuration) {
    Button* button = Make<Button>("buy", {0, 0});
    Graphic* image = button->targetGraphic();
    ASSERT_NE(image, nullptr);
    const ColorBlock colors = button->colors();
    EXPECT_EQ(image->tint(), colors.normalColor);

    Input::Feed::MouseMove(ToScreen({0, 0}));
    Input::Feed::MouseButton(0, true);
    Step();  // the press lands during this frame's updates
    // Ten steps of 0.02 s make 0.2 s, past the 0.1 s fade, so the tint must have settled exactly
    // on its target.
    Step(10, 0.02f);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Pressed);
    EXPECT_EQ(image->tint(), colors.pressedColor);

    Input::Feed::MouseButton(0, false);
    // The release and the first 0.05 s of the new fade both fall within this one step.
    Step(1, 0.05f);
    // Half way (0.05 s of 0.1) from pressed back to highlighted: the pointer is still over it.
    const Color half = math::Lerp(colors.pressedColor, colors.highlightedColor, 0.5f);
    EXPECT_NEAR(image->tint().r, half.r, 1e-3f);

    button->setInteractable(false);
    Step(10, 0.02f);
    EXPECT_EQ(image->tint(), colors.disabledColor);
}

TEST_F(Selectables, TogglesFlipAndNotifyUnlessToldNotTo) {
    Toggle* toggle = Make<Toggle>("sound", {0, 0});
    Image* check = MakeImage("check", toggle->transform(), {0, 0}, {50, 50});
    // Handing over the graphic also brings it in line with the toggle, which is off, so the check
    // mark is hidden at once.
    toggle->setGraphic(check);
    toggle->onValueChanged().AddListener(MakeDelegate(&shop_, &Shop::SoundChanged));
    EXPECT_FALSE(check->enabled());

    Click(ToScreen({0, 0}));
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(check->enabled());
    Click(ToScreen({0, 0}));
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(shop_.sound, (std::vector<bool>{true, false}));

    // Only the listeners are skipped; the value and the check mark still change. The recorded list
    // therefore stays at two entries until the toggle is switched off below.
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(check->enabled());
    toggle->setIsOn(true);  // no change, no notification
    EXPECT_EQ(shop_.sound.size(), 2u);
    toggle->setIsOn(false);
    EXPECT_EQ(shop_.sound, (std::vector<bool>{true, false, false}));
}

TEST_F(Selectables, AGroupKeepsOneToggleOn) {
    ToggleGroup* group = GameObject::Create("group")->AddComponent<ToggleGroup>();
    // The toggles are 200 wide and centred 600 apart, so a click at x = 300 can reach only b.
    Toggle* a = Make<Toggle>("a", {-300, 0});
    Toggle* b = Make<Toggle>("b", {300, 0});
    std::vector<std::string> changes;
    a->onValueChanged().AddListener(
        Delegate<void(bool)>(a, [&changes](bool on) { changes.push_back(on ? "a on" : "a off"); }));
    b->onValueChanged().AddListener(
        Delegate<void(bool)>(b, [&changes](bool on) { changes.push_back(on ? "b on" : "b off"); }));
    a->setIsOn(true);
    a->setGroup(group);
    b->setGroup(group);
    // Drops the notifications from the setup, leaving just those caused by the click.
    changes.clear();

    Click(ToScreen({300, 0}));
    EXPECT_TRUE(b->isOn());
    EXPECT_FALSE(a->isOn());
    // The order matters: the old toggle reports off before the new one reports on, so listeners
    // see the pair in that sequence.
    EXPECT_EQ(changes, (std::vector<std::string>{"a off", "b on"}));
    // Clicking the one that is on leaves it on.
    Click(ToScreen({300, 0}));
    EXPECT_TRUE(b->isOn());
    EXPECT_TRUE(group->AnyTogglesOn());
    // With this set, the same click that was refused above turns the last toggle off and leaves
    // the group with none on.
    group->setAllowSwitchOff(true);
    Click(ToScreen({300, 0}));
    EXPECT_FALSE(b->isOn());
    EXPECT_FALSE(group->AnyTogglesOn());
}
