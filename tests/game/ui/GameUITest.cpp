/*
 * Drives the root interface object of a test canvas: finding nodes by name, announcing sounds and
 * clicks, choosing the current instance, and settling which object takes a tap. Listeners are
 * added as an owner address with a lambda, and the lambdas change locals that the expectations
 * then read. The root, ui_, and the Make helpers come from the shared window fixture. Where the
 * engine has to act on a change first, such as a destruction or newly built objects, a test steps
 * before it looks at the result or taps.
 */
#include "game/ui/GameUI.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/ui/Button.h"
#include "game/ui/HiddenAfterStart.h"
#include "game/ui/UITouchAreaListener.h"
#include "tests/game/ui/WindowTestSupport.h"

using namespace window_test;

// "Menu" is a registered name that differs from the object's own, while "WalletLayer" was not
// registered and is found by its object name. Hiding the menu first shows that both routes reach
// inactive objects, the wallet being inactive only through its parent.
TEST_F(WindowTest, NamedNodesAreFoundRegisteredOrByNameEvenWhenInactive) {
    engine::GameObject* menu = MakeRect("MenuObject", ui_->transform(), {0, 0}, {100, 100})->gameObject();
    engine::GameObject* wallet = MakeRect("WalletLayer", menu->transform(), {0, 0}, {100, 100})->gameObject();
    ui_->RegisterNode("Menu", menu);
    menu->SetActive(false);
    EXPECT_EQ(ui_->GetNode("Menu"), menu);
    EXPECT_EQ(ui_->GetNode("WalletLayer"), wallet);
    EXPECT_EQ(ui_->GetNode("Nothing"), nullptr);
    EXPECT_TRUE(ui_->SetNodeActive("Menu", true));
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_FALSE(ui_->SetNodeActive("Nothing", true));
    // Window layers answer to a name as well, which ends in the index given to WindowLayer.
    EXPECT_EQ(ui_->GetNode("WindowLayer2"), ui_->WindowLayer(2)->gameObject());
}

TEST_F(WindowTest, ButtonSoundsAndClicksAreAnnouncedToWhoeverListens) {
    auto clip = engine::AudioClip::Create("click", 441, 1, 44100);
    int sounds = 0;
    ui_->ButtonSoundPlayed.Add(
        {&sounds, [&sounds](const std::shared_ptr<const engine::AudioClip>&) { ++sounds; }});
    ui_->PlayButtonSound(clip);
    // A null clip raises no announcement, so the count stays at 1.
    ui_->PlayButtonSound(nullptr);
    EXPECT_EQ(sounds, 1);
    // The switch is consulted when a sound is played, so the listener stays registered and simply
    // hears nothing.
    ui_->m_buttonSoundsEnabled = false;
    ui_->PlayButtonSound(clip);
    EXPECT_EQ(sounds, 1);

    std::vector<std::string> clicks;
    ui_->ButtonClicked.Add(
        {&clicks, [&clicks](const std::string& id, const std::string& parent, const std::string& object) {
             clicks.push_back(id + "|" + parent + "|" + object);
         }});
    ui_->SendButtonClickedAnalytics("SoundToggle", "OptionsWindow", "Toggle_Sound");
    EXPECT_EQ(clicks, std::vector<std::string>{"SoundToggle|OptionsWindow|Toggle_Sound"});
}

TEST_F(WindowTest, AWindowOpenedWithItsSoundPlaysItOnce) {
    RecordingWindow* window = MakeWindow("Loud");
    window->m_openSound = engine::AudioClip::Create("open", 441, 1, 44100);
    int sounds = 0;
    ui_->ButtonSoundPlayed.Add(
        {&sounds, [&sounds](const std::shared_ptr<const engine::AudioClip>&) { ++sounds; }});
    // The three flags are stacking, sound and animation, in that order; only sound is on.
    ASSERT_TRUE(Manager().OpenWindow(*window, "Test", WindowOpenModes::None, {}, false, true, false));
    EXPECT_EQ(sounds, 1);
}

TEST_F(WindowTest, TheSecondRootInterfaceDoesNotReplaceTheFirst) {
    GameUI* second = MakeCanvas("Other")->gameObject()->AddComponent<GameUI>();
    EXPECT_EQ(GameUI::Instance(), ui_);
    engine::Destroy(ui_->gameObject());
    // The step lets the destruction go through; only then can the second interface be expected to
    // take over.
    Step();
    EXPECT_EQ(GameUI::Instance(), second);
}

TEST_F(WindowTest, ATouchAreaHearsTapsThatNothingDrawnOverItTakes) {
    engine::Image* area = MakeImage("MenuTouchArea", ui_->transform(), {0, 0}, {1080, 1920});
    auto* listener = area->gameObject()->AddComponent<UITouchAreaListener>();
    // The button sits at y 600 with a height of 200, well clear of the first tap at y -300. It is
    // added after the area, so it is drawn over it and takes the tap at y 600.
    engine::Image* over = MakeImage("OptionsButton", ui_->transform(), {0, 600}, {200, 200});
    over->gameObject()->AddComponent<engine::Button>();
    int taps = 0, downs = 0, ups = 0;
    listener->onTapped().AddListener({&taps, [&taps] { ++taps; }});
    listener->onPointerDown().AddListener({&downs, [&downs] { ++downs; }});
    listener->onPointerUp().AddListener({&ups, [&ups] { ++ups; }});
    Step();

    Click(ToScreen({0, -300}));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    Click(ToScreen({0, 600}));
    EXPECT_EQ(taps, 1);

    // The same spot that counted before is tapped again, so only the disabled listener can explain
    // the missing tap.
    listener->setEnabled(false);
    Click(ToScreen({0, -300}));
    EXPECT_EQ(taps, 1);
}

TEST_F(WindowTest, TheWindowManagerLivesOnTheRootInterfaceObject) {
    ASSERT_NE(WindowManager::Instance(), nullptr);
    EXPECT_EQ(WindowManager::Instance()->gameObject(), ui_->gameObject());
    EXPECT_EQ(ui_->gameObject()->GetComponents<WindowManager>().size(), 1u);
}

TEST_F(WindowTest, AWindowTakesTheTapOverAPanelAddedAfterTheLayers) {
    // Added after the layers, this full-size panel would cover them if sibling order were left as
    // it was built.
    engine::Image* gameplay = MakeImage("GameplayLayer", ui_->transform(), {0, 0}, {1080, 1920});
    auto* area = gameplay->gameObject()->AddComponent<UITouchAreaListener>();
    int areaTaps = 0;
    area->onTapped().AddListener({&areaTaps, [&areaTaps] { ++areaTaps; }});
    RecordingWindow* window = MakeWindow("Over");
    auto* windowArea = window->gameObject()->AddComponent<UITouchAreaListener>();
    int windowTaps = 0;
    windowArea->onTapped().AddListener({&windowTaps, [&windowTaps] { ++windowTaps; }});
    ASSERT_TRUE(OpenNow(*window, WindowOpenModes::None));
    Step();

    Click(ToScreen({0, 0}));
    EXPECT_EQ(windowTaps, 1);
    EXPECT_EQ(areaTaps, 0);
    // The layers must be the last children, in index order. With four layers among six children,
    // for example, last is 5, layer 0 sits at 2 and layer 3 at 5.
    const int last = ui_->transform()->childCount() - 1;
    for (int i = 0; i < kLayers; ++i)
        EXPECT_EQ(ui_->WindowLayer(i)->GetSiblingIndex(), last - (kLayers - 1) + i);
}

namespace {
// Notes whether it woke and started, as an upgrade card under a layer does.
class StartNote : public engine::Component {
  public:
    void Awake() override { woke = true; }
    void Start() override { started = true; }
    bool woke = false;
    bool started = false;
};
}  // namespace

TEST_F(WindowTest, ALayerHiddenAfterStartWakesAndStartsItsContentThenHidesAndStaysShownOnceShown) {
    engine::GameObject* layer = nullptr;
    StartNote* note = nullptr;
    {
        engine::Engine::BuildScope scene;
        layer = MakeRect("GameplayLayer", ui_->transform(), {0, 0}, {100, 100})->gameObject();
        layer->AddComponent<HiddenAfterStart>();
        note = engine::GameObject::Create("Card", layer->transform())->AddComponent<StartNote>();
    }
    EXPECT_TRUE(note->woke);
    // One step both starts the card and hides the layer. Hiding must not come before the content
    // has started.
    Step();
    EXPECT_TRUE(note->started);
    EXPECT_FALSE(layer->activeSelf());
    layer->SetActive(true);
    // Further steps show that the hiding happens once and does not undo a later activation.
    Step(3);
    EXPECT_TRUE(layer->activeSelf());
}
