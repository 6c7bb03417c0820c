/*
 * Checks that an avatar takes banknotes in two steps: BilletSentToMe credits and stores the money
 * when a note sets off, and ReceiveBillet raises only the shown amount when one lands. The fixture
 * gives the avatar and the items manager the same money asset, so a payment made through the
 * avatar can be read from the asset and the store.
 */
#include "game/economy/Player.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/economy/ItemsManager.h"
#include "game/economy/MoneyKeys.h"
#include "game/economy/PlayerRef.h"
#include "tests/game/support/AvatarTestSupport.h"

using namespace engine;
using game::ItemsManager;
using game::Player;

namespace {

// A wallet (the items manager with the money asset) and the avatar paid through it.
class PlayerTest : public avatar_test::AvatarTest {
  protected:
    PlayerTest() {
        money = game::CreateAsset<game::MoneyData>("MoneyData");
        // Open to the end of the constructor, so both components have moneyData when their
        // creation handlers run.
        Engine::BuildScope scope;
        items = GameObject::Create("ItemsManager")->AddComponent<ItemsManager>();
        items->moneyData = money;
        player = GameObject::Create("Player")->AddComponent<Player>();
        player->moneyData = money;
    }

    std::shared_ptr<game::MoneyData> money;
    ItemsManager* items = nullptr;
    Player* player = nullptr;
};

}  // namespace

TEST_F(PlayerTest, ASentBanknoteCreditsTheWalletAndALandedOneRaisesTheShownAmount) {
    // Lets ItemsManager set its starting balance first; later it would overwrite the payment.
    Step();
    ASSERT_EQ(money->Value(), 0);
    Player::Instance()->BilletSentToMe(25);
    // Credited and stored at once; the counter waits for the banknote.
    EXPECT_EQ(money->Value(), 25);
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(PlayerPrefs::GetInt(game::kMoneyBalanceKey, -1), 25);
    EXPECT_FLOAT_EQ(money->VisualValue(), 0);
    Player::Instance()->ReceiveBillet(10);
    Player::Instance()->ReceiveBillet(15);
    EXPECT_FLOAT_EQ(money->VisualValue(), 25);
    EXPECT_EQ(money->Value(), 25) << "landing does not pay twice";
}

TEST_F(PlayerTest, TheSceneAvatarIsTheInstanceAndAReferenceReadsEmptyOnceItIsGone) {
    Step();
    EXPECT_EQ(Player::Instance(), player);
    game::PlayerRef reference;
    reference.player = player;
    EXPECT_EQ(reference.player.get(), player);
    Destroy(player->gameObject());
    Step();
    EXPECT_EQ(reference.player.get(), nullptr);
}

TEST_F(PlayerTest, WithoutAMoneyAssetABanknoteIsRefusedWithAnError) {
    Step();
    // Drops only the avatar's hold; the fixture keeps the asset, so the checks below can show that
    // nothing was paid.
    player->moneyData.reset();
    LogCapture capture;
    player->BilletSentToMe(5);
    player->ReceiveBillet(5);
    EXPECT_EQ(money->Value(), 0);
    EXPECT_FLOAT_EQ(money->VisualValue(), 0);
    EXPECT_TRUE(capture.Contains("[ERROR]"));
}
