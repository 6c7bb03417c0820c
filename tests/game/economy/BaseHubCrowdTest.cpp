// The selling hub with the real crowd: machines built from the machine template walk into the
// hub's area on the navigation mesh after the player's two taps, and the sale follows their entries.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/economy/BaseHub.h"
#include "game/economy/MoneyData.h"
#include "game/economy/MoneyKeys.h"
#include "game/economy/MoneyManager.h"
#include "tests/game/machines/MachineTestSupport.h"

using namespace machine_test;
using game::BaseHub;

namespace {

constexpr int kStartBalance = 50;
const Vector3 kHubAt{12, 0, 0};

// A one-ring mine at the origin, a crowd of five beside it, the wallet, and a hub area across the
// ground from the mine.
class BaseHubCrowdTest : public MachineTest {
  protected:
    BaseHubCrowdTest() {
        engine::PlayerPrefs::SetInt(game::kMoneyBalanceKey, kStartBalance);
        money = game::CreateAsset<game::MoneyData>("MoneyData");
        BuildGround(40);
        BuildCamera();
        BuildInventory(1000);
        BuildStoneGainPool();
        BuildMine(1, 10);
        Make("MoneyManager", [this](engine::GameObject& root) {
            root.AddComponent<game::MoneyManager>()->moneyData = money;
        });
        Make("SellingHub", [this](engine::GameObject& root) {
            root.transform()->setPosition(kHubAt);
            auto* area = root.AddComponent<engine::BoxCollider>();
            area->setSize({8, 3, 8});
            area->setCenter({0, 1.5f, 0});
            area->setIsTrigger(true);
            hub = root.AddComponent<BaseHub>();
            hub->minionCount = machineCount;
        });
        BuildCrowd(5, {-8, 0, 8}, {1, 2});
        hub->onSelling.AddListener(engine::Delegate<void()>(this, [this] {
            insideAtSale.push_back(hub->minionInside);
            stoneAtSale.push_back(inventory->stoneCount());
        }));
        Step();
    }

    // The player's two taps: one on a machine, one on the ground at `point`.
    void SendCrowdTo(Vector3 point) {
        TapWorld(Machines()[0]->transform()->position() + Vector3(0, 0.6f, 0));
        Step(4);
        TapWorld(point);
    }

    int Sold() const {
        int sold = 0;
        for (int stones : stoneAtSale)
            sold += stones;
        return sold;
    }

    std::shared_ptr<game::MoneyData> money;
    BaseHub* hub = nullptr;
    std::vector<int> insideAtSale;
    std::vector<int> stoneAtSale;
};

}  // namespace

TEST_F(BaseHubCrowdTest, TheCrowdSentToTheHubSellsWhatItDugWhenTheFourthOfFiveWalksIn) {
    ASSERT_EQ(Machines().size(), 5u);
    // Dig first, then send the crowd across to the hub.
    SendCrowdTo({0, 0, 4});
    ASSERT_TRUE(RunUntil([this] { return inventory->stoneCount() >= 20; }, 30));
    EXPECT_TRUE(stoneAtSale.empty()) << "nothing is sold away from the hub";
    SendCrowdTo(kHubAt);
    ASSERT_TRUE(RunUntil([this] { return !stoneAtSale.empty(); }, 30)) << "the crowd reaches the hub";

    EXPECT_EQ(insideAtSale.front(), 4) << "4 of 5 is the first share above 60 %";
    EXPECT_GT(stoneAtSale.front(), 0);
    RunUntil([this] { return hub->minionInside == 5; }, 10);
    EXPECT_EQ(hub->minionInside, 5);
    EXPECT_EQ(money->Value() - kStartBalance, Sold()) << "money gained = stone sold";
    EXPECT_EQ(LifeTaken(), inventory->stoneCount() + Sold()) << "stone mined = stone kept + stone sold";
    EXPECT_EQ(ClaimViolation(), "");

    // Back out to the mine: leaving sells nothing, and the count falls back to none inside.
    const size_t sales = stoneAtSale.size();
    SendCrowdTo({0, 0, 4});
    EXPECT_TRUE(RunUntil([this] { return hub->minionInside == 0; }, 30));
    EXPECT_EQ(stoneAtSale.size(), sales);
    EXPECT_EQ(money->Value() - kStartBalance, Sold());
}
