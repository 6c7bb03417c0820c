// The experience bar as the interface lays it out: under the money counter, clear of the
// inventory panel and on the screen, its fill showing the share, and its two level labels.
#include "game/scenes/ExperienceBar.h"

#include <gtest/gtest.h>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/progression/Interface_XPBAR.h"
#include "game/progression/LifeXPController.h"
#include "game/scenes/SceneParts.h"
#include "tests/support/EngineTest.h"

using engine::RectTransform;
using engine::Vector2;
using namespace game;

namespace {

// Screen rectangle of `rect`: x from corners[0].x to corners[2].x, y likewise.
struct Box {
    float left, bottom, right, top;
};
// The corners are read as they stand at the call, so a caller that has just moved or resized
// something must refresh the layout first. `rect` must not be null.
Box BoxOf(RectTransform* rect) {
    const auto c = rect->GetWorldCorners();
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}
// Both axes have to intersect. The comparisons are strict, so boxes that merely share an edge do
// not overlap: with a.right = 300 and b.left = 300, 300 < 300 is false.
bool Overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

// The level's canvas with its two top panels where the level scene puts them.
class ExperienceBarPartsTest : public testing_support::EngineTest {
  protected:
    ExperienceBarPartsTest() {
        engine::Engine::BuildScope scene;
        canvas = parts::ReferenceCanvas("Canvas");
        RectTransform* gameplay = parts::Stretch("GameplayLayer", canvas->transform());
        inventory = parts::UiRect("InventoryPanel", gameplay->transform(), {0, 1}, {36, -60}, {300, 110});
        RectTransform* wallet = parts::Stretch("WalletLayer", canvas->transform());
        counter = parts::UiRect("MoneyCounter", wallet->transform(), {0.5f, 1}, {0, -60}, {380, 110});
        // The bar goes under the gameplay layer while the counter sits under the wallet layer, so
        // the tests compare them by world corners rather than by local positions.
        built = ExperienceBar::Build(gameplay->transform());
    }

    // Looks `path` up from the bar's own transform, so it starts below the bar, as in
    // "Track/FillArea". A missing node gives null, which callers check before measuring.
    RectTransform* Named(const char* path) {
        engine::Transform* t = built.bar->transform()->Find(path);
        return t == nullptr ? nullptr : RectTransform::Require(*t->gameObject());
    }

    RectTransform* canvas = nullptr;
    RectTransform* inventory = nullptr;
    RectTransform* counter = nullptr;
    ExperienceBar::Parts built;
};

TEST_F(ExperienceBarPartsTest, SitsUnderTheMoneyCounterClearOfTheTopPanels) {
    ASSERT_NE(built.bar, nullptr);
    Step();
    // Brings the rectangles up to date before any corners are read; the boxes below are snapshots
    // and do not follow later changes.
    canvas->ForceUpdateRectTransforms();
    const Box bar = BoxOf(RectTransform::Require(*built.bar->gameObject()));
    const Box money = BoxOf(counter);
    const Box screen = BoxOf(canvas);
    EXPECT_LT(bar.top, money.bottom) << "below the counter";
    EXPECT_NEAR((bar.left + bar.right) / 2, (money.left + money.right) / 2, 0.5f) << "centred under it";
    EXPECT_FALSE(Overlap(bar, BoxOf(inventory)));
    EXPECT_GE(bar.left, screen.left);
    EXPECT_LE(bar.right, screen.right);
    // The bar's lower edge is compared with the screen's middle, so the whole bar has to lie above
    // it.
    EXPECT_GT(bar.bottom, (screen.bottom + screen.top) / 2) << "in the top half";
}

TEST_F(ExperienceBarPartsTest, TheFillShowsTheShareOfItsTrack) {
    // Resting green, with a blink that can be told from it.
    EXPECT_EQ(built.bar->fillImage->color(), built.bar->lifeBarColor);
    EXPECT_NE(built.bar->blinkColor, built.bar->lifeBarColor);
    // Set before the first SetValue because the loop measures straight after each call, with no
    // Step in between for a gradual change.
    built.bar->decrementSpeed = 0;
    RectTransform* fill = Named("Track/FillArea/Fill");
    RectTransform* area = Named("Track/FillArea");
    ASSERT_NE(fill, nullptr);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(built.bar->fillImageRect.get(), fill);
    EXPECT_EQ(built.bar->barBG.get(), Named("Track")->gameObject());
    for (float share : {0.0f, 0.25f, 1.0f}) {
        built.bar->SetValue(share);
        canvas->ForceUpdateRectTransforms();
        const Box f = BoxOf(fill), a = BoxOf(area);
        // For an area 200 wide, a share of 0.25 expects a fill 50 wide, give or take 0.5.
        EXPECT_NEAR(f.right - f.left, share * (a.right - a.left), 0.5f) << share;
        // The left edge stays put at every share, so the fill grows and shrinks from its right
        // end.
        EXPECT_NEAR(f.left, a.left, 0.5f) << share;
    }
}

TEST_F(ExperienceBarPartsTest, ItsTwoLevelLabelsAreSeparate) {
    ASSERT_NE(built.levelLabel, nullptr);
    ASSERT_NE(built.levelNumber, nullptr);
    ASSERT_NE(built.levelNumber->levelText.get(), nullptr);
    EXPECT_NE(built.levelNumber->levelText.get(), built.levelLabel);
    EXPECT_EQ(LifeXPController::Instance(), built.levelNumber);
    EXPECT_EQ(Interface_XPBAR::Instance(), built.bar);
    // Writing through the controller must reach its own text and leave the other label as it was.
    built.levelNumber->UpdateLevelText(4);
    EXPECT_EQ(built.levelNumber->levelText->text(), "4");
    EXPECT_EQ(built.levelLabel->text(), "");
}

}  // namespace
