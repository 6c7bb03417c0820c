// The level's transition cover with the reset's delayed reload: 2 s of real time after the keep,
// the cover fades in over the interface, the level reloads only once it is fully opaque, and the
// reloaded scene starts covered and fades the cover out.
#include "game/scenes/ReloadCover.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "game/flow/TransitionScreenManager.h"
#include "game/persistence/Reset.h"
#include "game/persistence/SaveManager.h"
#include "tests/support/EngineTest.h"

using game::ReloadCover;

namespace {

// A power of two, so real and game time add up exactly.
constexpr float kFrame = 1.0f / 64.0f;

class ReloadCoverTest : public testing_support::EngineTest {
  protected:
    ReloadCoverTest() {
        PGSDK::SaveManager::ResetStaticState();
        engine_.scenes().RegisterScene("Level", [this](engine::Scene&) {
            ++builds;
            cover = ReloadCover::Build(builds > 1);
            reset = engine::GameObject::Create("LevelEnd")->AddComponent<game::Reset>();
            reset->onFadeOff.AddListener(engine::Delegate<void()>(this, &ReloadCoverTest::FadeOff));
        });
        engine_.scenes().LoadScene("Level");
        Step(1, kFrame);
    }
    ~ReloadCoverTest() override { PGSDK::SaveManager::ResetStaticState(); }

    void FadeOff() { opacityAtReload.push_back(Opacity()); }
    float Opacity() const { return cover.cover->GetComponent<engine::CanvasGroup>()->alpha(); }
    bool Shown() const { return cover.cover->activeInHierarchy(); }

    ReloadCover cover;
    game::Reset* reset = nullptr;
    int builds = 0;
    std::vector<float> opacityAtReload;
};

TEST_F(ReloadCoverTest, TheFirstLoadIsUncoveredAndTheCoverIsOverTheInterface) {
    EXPECT_FALSE(Shown());
    EXPECT_EQ(game::TransitionScreenManager::Instance(), cover.manager);
    EXPECT_EQ(cover.manager->GetComponent<engine::Canvas>()->sortingOrder(), ReloadCover::kSortingOrder);
}

TEST_F(ReloadCoverTest, TheDelayedReloadHappensBehindTheFullyOpaqueCoverWhichThenFadesOut) {
    reset->RELOAD_TRANSITION(2);
    Step(static_cast<int>(2 / kFrame) - 2, kFrame);
    EXPECT_FALSE(Shown());
    Step(4, kFrame);
    ASSERT_TRUE(Shown());
    EXPECT_LT(Opacity(), 1);
    EXPECT_EQ(builds, 1);

    // The fade in lasts well under a second.
    for (int frame = 0; frame < 64 && builds == 1; ++frame)
        Step(1, kFrame);
    ASSERT_EQ(builds, 2);
    EXPECT_EQ(opacityAtReload, std::vector<float>{1.0f});
    // The new scene starts covered and uncovers itself.
    EXPECT_TRUE(Shown());
    EXPECT_GT(Opacity(), 0.5f);
    Step(64, kFrame);
    EXPECT_FALSE(Shown());
}

}  // namespace
