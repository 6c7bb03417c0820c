/*
 * Plays the onboarding tutorial in simulated time and checks its prompts, pointing hand, stored
 * milestones and analytics events. A test builds the overlay, calls GameStart, then alternates
 * between raising a gameplay notice (select, order, hit, sell) and letting frames pass until the
 * next prompt is due. The waits are chosen to land just before or just after the tutorial's own
 * delays, so changing a delay there means revisiting the numbers here. Stored preferences are read
 * when the overlay is built, so a test that needs some sets them before Build.
 */
#include "game/tutorial/OnboardingTutorialManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Transform.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Utf8.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/BaseHub.h"
#include "game/machines/MinionNotifications.h"
#include "game/mine/StoneBlockNotifications.h"
#include "game/services/AdrovaHost.h"
#include "game/tutorial/Hand3DTutorial.h"
#include "game/tutorial/Tutorial3DFollower.h"
#include "game/tutorial/TutorialManager.h"
#include "game/tutorial/TutorialOverlay.h"
#include "sdk/Adrova.h"
#include "tests/game/machines/MachineTestSupport.h"

using engine::PlayerPrefs;
using game::OnboardingTutorialManager;
using Awaiting = game::OnboardingTutorialManager::Awaiting;

namespace {

constexpr float kFrame = 1.0f / 64.0f;  // exact in binary, so waits end on known frames

// The level's tutorial over two machines idling on a plain ground (no mine: every hit, order and
// sale comes from the test through the notices gameplay raises), with the SDK hosted so the
// analytics record is written.
class OnboardingTest : public machine_test::MachineTest {
  protected:
    // The flag lets a derived fixture leave the crowd out. The closing wait runs seven frames, so
    // the scene and the SDK host have been updated before a test builds the overlay.
    explicit OnboardingTest(bool withCrowd = true) {
        BuildGround();
        BuildCamera();
        BuildInventory();
        if (withCrowd) BuildCrowd(2, {0, 0, 6}, {1, 2});
        engine::GameObject::Create("Adrova")->AddComponent<game::AdrovaHost>();
        Seconds(0.1f);
    }

    // Rounds up to whole frames, so at least the requested time passes: 0.5 is exactly 32 frames,
    // while 0.3 is 19.2 and becomes 20 frames, or 0.3125 s.
    void Seconds(float seconds) { Step(static_cast<int>(std::ceil(seconds / kFrame)), kFrame); }
    void Build(bool active = true) { overlay = game::BuildTutorialOverlay(active); }

    // The scene's tutorial objects go, as with a scene change.
    void Leave() {
        // Afterwards overlay still holds pointers to the destroyed objects, so the helpers below
        // must not be used until Build has replaced it.
        for (engine::GameObject* built :
             {overlay.onboarding->gameObject(), overlay.follower->gameObject(), overlay.hand->gameObject()})
            engine::Destroy(built);
        Step(1, kFrame);
    }

    // The caption keeps its text after the panel has faded out, so it does not show that a prompt
    // is visible; GestureAlpha tells that.
    std::string Caption() const { return overlay.gestureCaption->text(); }
    float GestureAlpha() const { return overlay.gestures->alpha(); }
    bool MessageUp() const { return overlay.messageBox->activeSelf(); }
    bool HandShown() const { return overlay.handPicture->gameObject()->activeSelf(); }

    // The onboarding's design events in the analytics record, in the order written.
    std::vector<std::string> TutorialEvents() {
        // Calling this moves the simulation on by 0.6 s, so it belongs at the end of a test.
        Seconds(0.6f);  // the SDK writes what it holds once initialised
        std::vector<std::string> names;
        std::ifstream in(dataFolder_.path() / Adrova::Sdk::kFileName);
        // Each line is a JSON object of its own. If the file cannot be opened the loop does not
        // run and the list is empty.
        for (std::string line; std::getline(in, line);) {
            const std::string name = nlohmann::json::parse(line).at("name").get<std::string>();
            if (name.rfind("Onboarding:Tutorial:", 0) == 0) names.push_back(name);
        }
        return names;
    }

    static void Select() { game::MinionNotifications::CrowdSelected().Invoke(); }
    static void Order() { game::MinionNotifications::CrowdOrdered().Invoke(); }
    static void Hit() { game::StoneBlockNotifications::StoneMined().Invoke(); }
    static void Sell() { game::BaseHub::TutorialSellStone().Invoke(); }

    // From play start to the prompt to sell: the select prompt, the target prompt, two hits.
    void PlayToSellPrompt() {
        // Each wait outlasts one delay of the tutorial: 0.8 s passes the opening 0.7 s, and 0.6 s
        // passes the half second that follows a notice. Shortening one would raise the next notice
        // before it is awaited.
        overlay.onboarding->GameStart();
        Seconds(0.8f);
        Select();
        Seconds(0.6f);
        Order();
        Seconds(0.6f);
        Hit();
        // Puts the two hits on different frames, so the tutorial can take the first before the
        // second arrives.
        Step(1, kFrame);
        Hit();
        Seconds(0.6f);
        // A fatal assertion needs a function returning void and ends only this helper; the calling
        // test carries on.
        ASSERT_EQ(Caption(), OnboardingTutorialManager::SELL_TEXT);
    }

    game::TutorialOverlay overlay;
};

TEST_F(OnboardingTest, AFreshInstallIsGuidedThroughTheLoopAndStoresItsTwoMilestonesInOrder) {
    Build();
    ASSERT_FALSE(overlay.onboarding->IsTutorialCompleted());
    overlay.onboarding->GameStart();
    // 32 frames end at 0.5 s, before the prompt is due at 0.7 s; the 20 after them reach 0.8125 s,
    // just past it.
    Seconds(0.5f);
    EXPECT_EQ(overlay.onboarding->awaiting(), Awaiting::None);
    Seconds(0.3f);
    EXPECT_EQ(overlay.onboarding->awaiting(), Awaiting::SelectMinion);
    EXPECT_EQ(Caption(), "选择一台机器");
    EXPECT_EQ(overlay.teacher->lastGestureTrigger(), "hold");
    EXPECT_EQ(overlay.onboarding->currentPhase, OnboardingTutorialManager::TutorialPhase::Step001);
    EXPECT_TRUE(overlay.follower->isFollowing);
    EXPECT_TRUE(HandShown());
    EXPECT_LT(engine::math::Distance(overlay.follower->transform()->position(),
                                     Machines()[0]->transform()->position()),
              0.05f);

    Select();
    Seconds(0.6f);
    EXPECT_EQ(Caption(), "点击目标区域");
    EXPECT_EQ(overlay.onboarding->awaiting(), Awaiting::GiveOrder);
    EXPECT_FALSE(overlay.follower->isFollowing);
    EXPECT_FALSE(HandShown());

    // The fade starts 0.5 s after the order and lasts 0.5 s, so the panel is still partly visible
    // at about 0.6 s and gone at about 1.1 s.
    Order();
    Seconds(0.6f);
    EXPECT_GT(GestureAlpha(), 0.0f) << "hidden half a second after the order, fading for another half";
    Seconds(0.5f);
    EXPECT_EQ(GestureAlpha(), 0.0f);
    Hit();
    Seconds(1.0f);
    EXPECT_EQ(Caption(), "点击目标区域") << "one hit is not enough";
    EXPECT_EQ(overlay.onboarding->awaiting(), Awaiting::MineStone);
    EXPECT_EQ(GestureAlpha(), 0.0f);
    Hit();
    Seconds(0.3f);
    EXPECT_EQ(GestureAlpha(), 0.0f) << "the selling prompt comes half a second after the hit";
    Seconds(0.3f);
    EXPECT_EQ(Caption(), "将机器移动到销售区域进行销售");
    EXPECT_EQ(overlay.onboarding->awaiting(), Awaiting::SellStone);
    EXPECT_GT(GestureAlpha(), 0.0f);
    EXPECT_TRUE(overlay.follower->isFollowing);
    EXPECT_FALSE(PlayerPrefs::HasKey(OnboardingTutorialManager::TUTORIAL_STEP_001_DONE))
        << "nothing is stored before the sale";

    Sell();
    // 32 frames stop at 0.5 s; the next 39 bring the total to 71, about 1.11 s, just past the
    // one-second wait.
    Seconds(0.5f);
    EXPECT_FALSE(MessageUp()) << "the cheer waits a second after the sale";
    Seconds(0.6f);
    EXPECT_TRUE(MessageUp());
    EXPECT_EQ(overlay.messageLabel->text(), "冲 冲 冲 ！");
    // The same text as UTF-8 bytes, so the check does not depend on how the compiler reads this
    // source file.
    EXPECT_EQ(overlay.messageLabel->text(), "\xE5\x86\xB2 \xE5\x86\xB2 \xE5\x86\xB2 \xEF\xBC\x81");
    EXPECT_FALSE(overlay.follower->isFollowing);
    EXPECT_EQ(GestureAlpha(), 0.0f);
    // The keys are spelled out instead of taken from the constants, so renaming a stored key fails
    // here; installs that already hold the old name would otherwise start the tutorial again.
    EXPECT_EQ(PlayerPrefs::GetInt("onboardingCompleted"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("tutorialStep001Done"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("tutorialStep002Done"));
    EXPECT_TRUE(overlay.onboarding->IsTutorialCompleted());
    EXPECT_EQ(overlay.onboarding->currentPhase, OnboardingTutorialManager::TutorialPhase::None);

    // The cheer opened about 1 s after the sale and is due to close at about 4 s; this wait ends
    // near 4.1 s.
    Seconds(3.0f);
    EXPECT_FALSE(MessageUp()) << "the cheer closes three seconds after it opened";
    EXPECT_FALSE(overlay.onboarding->isRunning());
    EXPECT_EQ(overlay.onboarding->awaiting(), Awaiting::None);
    // The step is reported before the completion. The preferences checked above cannot show that
    // order, only that both were set.
    EXPECT_EQ(TutorialEvents(), (std::vector<std::string>{"Onboarding:Tutorial:tutorialStep001Done",
                                                          "Onboarding:Tutorial:onboardingCompleted"}));
}

TEST_F(OnboardingTest, ATapDuringTheFirstSevenTenthsOfASecondDoesNotCount) {
    Build();
    overlay.onboarding->GameStart();
    Seconds(0.5f);
    Select();  // before the prompt is up
    Seconds(0.3f);
    EXPECT_EQ(Caption(), "选择一台机器");
    // A remembered tap would have moved the caption on within this second.
    Seconds(1.0f);
    EXPECT_EQ(Caption(), "选择一台机器") << "the early tap was forgotten";
    EXPECT_EQ(GestureAlpha(), 1.0f);
    Select();
    Seconds(0.6f);
    EXPECT_EQ(Caption(), "点击目标区域");
}

TEST_F(OnboardingTest, AHitWhileTheTargetPromptFadesCountsAsTheFirst) {
    Build();
    overlay.onboarding->GameStart();
    Seconds(0.8f);
    Select();
    Seconds(0.6f);
    Order();
    Seconds(0.2f);
    Hit();  // during the half second after the order
    // Together with the 0.2 s before the hit this passes the half second after the order. Had the
    // first hit been lost, the next would count as number one and the selling prompt would not
    // appear.
    Seconds(0.4f);
    Hit();
    Seconds(0.6f);
    EXPECT_EQ(Caption(), "将机器移动到销售区域进行销售");
}

TEST_F(OnboardingTest, ASaleBeforeTheSecondHitsClearingIsForgotten) {
    Build();
    overlay.onboarding->GameStart();
    Seconds(0.8f);
    Select();
    Seconds(0.6f);
    Order();
    Seconds(0.6f);
    Sell();  // before the first hit: cleared with it
    Hit();
    Step(1, kFrame);
    Hit();
    // Long enough to expose a remembered sale: the selling prompt comes 0.5 s after the second hit
    // and the cheer 1 s after a sale, so it would be up by about 1.5 s.
    Seconds(2.0f);
    EXPECT_FALSE(MessageUp());
    EXPECT_FALSE(overlay.onboarding->IsTutorialCompleted());
    Sell();
    Seconds(1.1f);
    EXPECT_TRUE(MessageUp());
    EXPECT_TRUE(overlay.onboarding->IsTutorialCompleted());
}

TEST_F(OnboardingTest, TheCheerClosesEvenWhenAGestureToggleStopsTheTeachersRoutines) {
    Build();
    PlayToSellPrompt();
    Sell();
    Seconds(1.1f);
    ASSERT_TRUE(MessageUp());
    // Sent while the cheer is open, so its closing must not depend on a routine that this toggle
    // stops.
    overlay.teacher->ToggleGestureTutorial(game::TutorialManager::TutorialPhases::TAP_TAP, false, 0.2f, 0,
                                           "");
    Seconds(3.0f);
    EXPECT_FALSE(MessageUp());
}

TEST_F(OnboardingTest, ACompletedOrSwitchedOffTutorialShowsNothingAtPlayStart) {
    const struct {
        const char* name;
        bool active;
        bool storedCompleted;
    } cases[] = {{"completed earlier", true, true}, {"switched off", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one fixture, and building the first leaves onboardingCompleted at 1;
        // without clearing, the switched-off case would pass as already completed.
        PlayerPrefs::DeleteAll();
        if (c.storedCompleted) PlayerPrefs::SetInt("onboardingCompleted", 1);
        Build(c.active);
        EXPECT_TRUE(overlay.onboarding->IsTutorialCompleted());
        // Building a switched-off tutorial stores the completion itself, but not the step
        // milestone, which is checked below.
        EXPECT_EQ(PlayerPrefs::GetInt("onboardingCompleted"), 1);
        overlay.onboarding->GameStart();
        Seconds(1.5f);
        Select();
        Seconds(1.0f);
        EXPECT_FALSE(overlay.onboarding->isRunning());
        EXPECT_EQ(GestureAlpha(), 0.0f);
        EXPECT_EQ(Caption(), "");
        EXPECT_FALSE(HandShown());
        EXPECT_FALSE(MessageUp());
        EXPECT_FALSE(PlayerPrefs::HasKey("tutorialStep001Done"));
        // Removes this case's tutorial so that it cannot react to the notices raised for the next
        // one.
        Leave();
    }
    // Read once after the loop, so it covers both cases.
    EXPECT_TRUE(TutorialEvents().empty());
}

TEST_F(OnboardingTest, LeavingMidwayAndStartingAgainRunsTheWholeSequenceAgain) {
    Build();
    overlay.onboarding->GameStart();
    Seconds(0.8f);
    Select();
    Seconds(0.6f);
    Order();
    Seconds(0.6f);
    Leave();
    // Progress within the sequence is not stored, so the second Build starts again from the select
    // prompt.
    EXPECT_FALSE(PlayerPrefs::HasKey("onboardingCompleted"));

    Build();
    EXPECT_FALSE(overlay.onboarding->IsTutorialCompleted());
    PlayToSellPrompt();
    Sell();
    Seconds(1.1f);
    EXPECT_EQ(PlayerPrefs::GetInt("onboardingCompleted"), 1);
}

class OnboardingWithoutMachinesTest : public OnboardingTest {
  protected:
    // TEST_F default-constructs its fixture, so the choice to have no crowd has to be made in a
    // class of its own.
    OnboardingWithoutMachinesTest() : OnboardingTest(false) {}
};

// The captions advance on the notices alone; a missing machine only leaves the follower idle and
// the hand hidden, at the select prompt and again at the selling one.
TEST_F(OnboardingWithoutMachinesTest, TheSequenceGoesOnWithTheHandHiddenWhenTheCrowdHasNoMachine) {
    Build();
    overlay.onboarding->GameStart();
    Seconds(0.8f);
    EXPECT_EQ(Caption(), "选择一台机器");
    EXPECT_FALSE(overlay.follower->isFollowing);
    EXPECT_FALSE(HandShown());
    Select();
    Seconds(0.6f);
    Order();
    Seconds(0.6f);
    Hit();
    Step(1, kFrame);
    Hit();
    Seconds(0.6f);
    EXPECT_EQ(Caption(), "将机器移动到销售区域进行销售");
    EXPECT_FALSE(overlay.follower->isFollowing);
}

// Every character of the prompts has a glyph, the Chinese ones from the Chinese face the text
// module falls back to, the cheer's full-width mark included.
TEST(OnboardingTextsTest, EveryPromptIsDrawnWholeWithTheChineseFontBehindTheLatinOne) {
    engine::FontLibrary& fonts = engine::FontLibrary::Shared();
    ASSERT_TRUE(fonts.missingFamilies().empty());
    // -1 stands for not found and is ruled out before the comparisons; if several faces match, the
    // last one is used.
    int chinese = -1;
    for (int face = 0; face < fonts.faceCount(); ++face)
        if (fonts.face(face).family.find("WenQuanYi") != std::string::npos) chinese = face;
    ASSERT_GE(chinese, 0);
    for (std::string_view text :
         {OnboardingTutorialManager::SELECT_MACHINE_TEXT, OnboardingTutorialManager::TAP_TARGET_TEXT,
          OnboardingTutorialManager::SELL_TEXT, OnboardingTutorialManager::CHEER_TEXT}) {
        SCOPED_TRACE(std::string(text));
        for (char32_t codepoint : engine::utf8::Decode(text)) {
            // A space may come from the Latin face, so it says nothing about the fallback.
            if (codepoint == U' ') continue;
            EXPECT_EQ(fonts.FaceFor(codepoint), chinese) << "U+" << std::hex << static_cast<int>(codepoint);
        }
    }
    // Compared by code point to pin the full-width mark U+FF01; an ASCII exclamation mark would
    // look similar but is a different character.
    const std::u32string cheer = engine::utf8::Decode(OnboardingTutorialManager::CHEER_TEXT);
    EXPECT_EQ(cheer, U"\u51b2 \u51b2 \u51b2 \uff01");
}

}  // namespace
