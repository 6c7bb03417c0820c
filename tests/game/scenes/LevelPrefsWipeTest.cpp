// A prefs wipe in the shipped level scene with the run's real objects: the level reloads with the
// starting money and no onboarding progress, and the studio analytics' play-time record, which
// lives on in memory across the reload, stays out of the wiped store.
#include <gtest/gtest.h>

#include <memory>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/core/DataTables.h"
#include "game/economy/MoneyData.h"
#include "game/economy/MoneyKeys.h"
#include "game/economy/MoneyManager.h"
#include "game/persistence/Reset.h"
#include "game/persistence/SaveManager.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/LevelContent.h"
#include "game/services/TrackedDatas.h"
#include "tests/support/EngineTest.h"

namespace {

using TG::Studio::Analytics::TrackedDatas;

class LevelPrefsWipeTest : public testing_support::EngineTest {
  protected:
    LevelPrefsWipeTest() {
        PGSDK::SaveManager::ResetStaticState();
        game::ResetDataTablesForTests();
        const auto error = game::LevelContent::Load(*content);
        EXPECT_FALSE(error.has_value()) << error->ToString();
        game::GameScenes::Register(engine_.scenes(), content);
    }
    ~LevelPrefsWipeTest() override {
        game::ResetDataTablesForTests();
        PGSDK::SaveManager::ResetStaticState();
    }

    static int Balance() {
        auto* wallet = engine::FindObjectOfType<game::MoneyManager>();
        return wallet != nullptr && wallet->moneyData ? wallet->moneyData->Value() : -1;
    }

    std::shared_ptr<game::LevelContent> content = std::make_shared<game::LevelContent>();
};

TEST_F(LevelPrefsWipeTest, TheLevelReloadsWithTheStartingMoneyAndNoStudioRecord) {
    const std::string mine(game::GameScenes::kMineScenes[0]);
    engine_.scenes().LoadScene(mine);
    Step(120);
    ASSERT_TRUE(engine::PlayerPrefs::HasKey(TrackedDatas::kPlayerPrefKey));
    engine::FindObjectOfType<game::MoneyManager>()->AddMoney(5000, false, true);
    engine::PlayerPrefs::SetInt("onboardingCompleted", 1);
    const int start = content->settings.startingMoney;
    ASSERT_NE(Balance(), start);

    // The level's reset, as a button of the scene calls it.
    engine::GameObject::Create("Reset")->AddComponent<game::Reset>()->RESET_PLAYER_PREFS();
    Step(5 * 60);
    ASSERT_EQ(engine_.scenes().GetActiveScene()->name(), mine);
    EXPECT_EQ(Balance(), start);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(game::kMoneyBalanceKey, -1), start);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("onboardingCompleted", 0), 0);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(TrackedDatas::kPlayerPrefKey));
}

}  // namespace
