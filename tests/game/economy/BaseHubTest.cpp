/*
 * Checks when a trigger area sells the stone inventory and what a sale changes. The fixture builds
 * the area, inventory, wallet and counter label, then tests move machine colliders in and out and
 * let physics frames deliver the enter and leave calls. Both hub events write a line with the
 * stone and balance of that moment into one trace, which gives the order and number of sales. The
 * parameterized suite covers the share of owned machines needed; the other tests cover empty
 * stock, leaving, layers, vanished machines and a missing count asset.
 */
#include "game/economy/BaseHub.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "game/economy/Inventory.h"
#include "game/economy/InventoryUISetter.h"
#include "game/economy/MoneyManager.h"
#include "tests/game/economy/EconomyTestSupport.h"

using economy_test::EconomyTest;
using game::BaseHub;
using game::Inventory;
using game::MoneyManager;

namespace {

constexpr int kStartBalance = 100;

// A hub area at the origin, the inventory and wallet it sells through, and machines: small
// colliders on the machines' layer standing well outside the area until a test walks them in.
class BaseHubTest : public EconomyTest {
  protected:
    BaseHubTest() {
        stones = game::CreateAsset<game::IntScriptableData>("StoneCount");
        capacity = game::CreateAsset<game::FloatScriptableData>("CapacityUpgrade");
        owned = game::CreateAsset<game::FloatScriptableData>("MinionCountUpgrade");
        capacity->SetValue(1000);
        // Stored before the wallet is built and runs its first frame, so the wallet starts from
        // 100.
        engine::PlayerPrefs::SetInt(game::kMoneyBalanceKey, kStartBalance);
        {
            // Components wake when this scope closes, so the references between them can be
            // assigned in any order inside it.
            engine::Engine::BuildScope scene;
            wallet = engine::GameObject::Create("MoneyManager")->AddComponent<MoneyManager>();
            wallet->moneyData = moneyData;
            inventory = engine::GameObject::Create("Inventory")->AddComponent<Inventory>();
            inventory->stoneIntScriptableData = stones;
            inventory->capacityFloatScriptableData = capacity;
            label = CreateLabel("InventoryText");
            auto* setter = engine::GameObject::Create("InventoryUI")->AddComponent<game::InventoryUISetter>();
            setter->inventoryCountText = label;
            setter->stoneIntScriptableData = stones;
            engine::GameObject* area = engine::GameObject::Create("SellingHub");
            auto* trigger = area->AddComponent<engine::BoxCollider>();
            // Centred on the origin, the area reaches from -3 to 3 in x and z and from -1 to 1 in
            // y.
            trigger->setSize({6, 2, 6});
            trigger->setIsTrigger(true);
            hub = area->AddComponent<BaseHub>();
            hub->minionCount = owned;
        }
        hub->onSelling.AddListener(engine::Delegate<void()>(this, [this] { Note("onSelling"); }));
        // This event is static and outlives the fixture, so the destructor has to take the
        // listener out again; otherwise a later test would call into a destroyed object.
        game::BaseHub::TutorialSellStone().Add(engine::Delegate<void()>(this, [this] { Note("tutorial"); }));
        Settle();
    }
    ~BaseHubTest() override {
        // The empty lambda is never run; the delegate only identifies this as the target to
        // remove.
        game::BaseHub::TutorialSellStone().Remove(engine::Delegate<void()>(this, [] {}));
    }

    // `count` machines far from the hub, on the machines' layer unless told otherwise.
    void MakeMachines(int count, int layer = BaseHub::kMinionLayer) {
        for (int i = 0; i < count; ++i) {
            // Numbering continues from earlier calls, so machines made in several batches get
            // different names and places.
            const int index = static_cast<int>(machines.size());
            engine::GameObject* machine = engine::GameObject::Create("Machine" + std::to_string(index));
            machine->setLayer(layer);
            machine->transform()->setPosition(Outside(index));
            machine->AddComponent<engine::BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
            machines.push_back(machine);
        }
        Settle();
    }
    // Index 0 stands at x = 20 and index 3 at 26. That is far beyond the area's edge at 3, and the
    // gap of 2 keeps the 0.5 wide boxes apart.
    static engine::Vector3 Outside(int index) { return {20.0f + 2.0f * static_cast<float>(index), 0, 0}; }

    // Frames that hold a few physics steps, so enter and leave calls are delivered.
    void Settle() {
        for (int i = 0; i < 3; ++i)
            engine_.Step(engine::Time::fixedDeltaTime());
    }
    void WalkIn(int index) {
        // Eight places from x = -2 to 1.5, all inside the area. From index 8 on the places repeat,
        // so machine 8 stands where machine 0 does; the hub still has to count both.
        machines[index]->transform()->setPosition({-2.0f + 0.5f * static_cast<float>(index % 8), 0, 1});
        // Moving the transform alone changes no count; the enter call comes with the physics steps
        // run here.
        Settle();
    }
    void WalkOut(int index) {
        machines[index]->transform()->setPosition(Outside(index));
        Settle();
    }

    void Note(const std::string& what) {
        // Reads stock and balance at the moment of the event, giving lines such as "onSelling
        // stones 9 balance 100".
        trace.push_back(what + " stones " + std::to_string(inventory->stoneCount()) + " balance " +
                        std::to_string(moneyData->Value()));
    }
    int Sales() const {
        int n = 0;
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test and the "tutorial" lines are left out.
        for (const std::string& line : trace)
            n += line.rfind("onSelling", 0) == 0 ? 1 : 0;
        return n;
    }
    int Gained() const { return moneyData->Value() - kStartBalance; }

    std::shared_ptr<game::IntScriptableData> stones;
    std::shared_ptr<game::FloatScriptableData> capacity;
    std::shared_ptr<game::FloatScriptableData> owned;
    MoneyManager* wallet = nullptr;
    Inventory* inventory = nullptr;
    engine::Text* label = nullptr;
    BaseHub* hub = nullptr;
    std::vector<engine::GameObject*> machines;
    std::vector<std::string> trace;
};

// ---- How many machines must stand in the area

struct ThresholdCase {
    // Written to the count asset and also the number of machines built.
    int owned;
    float percentage;
    int needed;  // the machine whose entry sells
};

void PrintTo(const ThresholdCase& c, std::ostream* os) {
    *os << c.needed << " of " << c.owned << " at " << c.percentage << " %";
}

class BaseHubThreshold : public BaseHubTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(BaseHubThreshold, TheFirstEntryAboveTheShareSellsTheWholeInventory) {
    const ThresholdCase c = GetParam();
    owned->SetValue(static_cast<float>(c.owned));
    hub->minionPercentageInAreaToSell = c.percentage;
    MakeMachines(c.owned);
    inventory->AddStone(12);
    // Walks in one machine fewer than needed. For 4 of 5 at 60 % that is three machines, and 3 of
    // 5 is exactly 60 %, which must not sell.
    for (int i = 0; i + 1 < c.needed; ++i) {
        WalkIn(i);
        ASSERT_EQ(hub->minionInside, i + 1);
        EXPECT_EQ(Sales(), 0) << (i + 1) << " of " << c.owned << " inside is not enough";
        EXPECT_EQ(inventory->stoneCount(), 12);
    }
    WalkIn(c.needed - 1);
    EXPECT_EQ(Sales(), 1) << c.needed << " of " << c.owned << " inside sells";
    EXPECT_EQ(inventory->stoneCount(), 0);
    // The fallback of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Inventory::kStoneKey, -1), 0);
    EXPECT_EQ(label->text(), "0/1000");
    EXPECT_EQ(Gained(), 12) << "one unit of money per stone";
    EXPECT_EQ(economy_test::StoredBalance(), std::to_string(kStartBalance + 12));
}

// At the default 60 % a share of exactly 60 % is not enough (3 of 5, 6 of 10).
INSTANTIATE_TEST_SUITE_P(Shares, BaseHubThreshold,
                         ::testing::Values(ThresholdCase{1, 60, 1}, ThresholdCase{2, 60, 2},
                                           ThresholdCase{3, 60, 2}, ThresholdCase{4, 60, 3},
                                           ThresholdCase{5, 60, 4}, ThresholdCase{6, 60, 4},
                                           ThresholdCase{8, 60, 5}, ThresholdCase{10, 60, 7},
                                           ThresholdCase{12, 60, 8}, ThresholdCase{4, 50, 3},
                                           ThresholdCase{4, 0, 1}, ThresholdCase{3, 99, 3}));

// The share has to be exceeded, not reached: 3 of 3 is 100 %, which is not above 100.
TEST_F(BaseHubTest, AShareOfAHundredPercentNeverSells) {
    owned->SetValue(3);
    hub->minionPercentageInAreaToSell = 100;
    MakeMachines(3);
    inventory->AddStone(5);
    for (int i = 0; i < 3; ++i)
        WalkIn(i);
    EXPECT_EQ(hub->minionInside, 3);
    EXPECT_EQ(Sales(), 0);
    EXPECT_EQ(inventory->stoneCount(), 5);
}

// With a count of 0 there is no finite share to compare, and a single entry is still expected to
// sell all 4 stones.
TEST_F(BaseHubTest, WithNoMachinesOwnedTheFirstEntrySells) {
    owned->SetValue(0);
    MakeMachines(1);
    inventory->AddStone(4);
    WalkIn(0);
    EXPECT_EQ(Sales(), 1);
    EXPECT_EQ(Gained(), 4);
}

// ---- The sale

TEST_F(BaseHubTest, TheSceneEventComesBeforeTheSaleAndTheTutorialAfterIt) {
    owned->SetValue(1);
    MakeMachines(1);
    inventory->AddStone(9);
    WalkIn(0);
    // Comparing the whole trace fixes the order as well as the values: scene listeners still see
    // the 9 unsold stones and the old balance, tutorial listeners see 0 stones and 109.
    EXPECT_EQ(trace,
              (std::vector<std::string>{"onSelling stones 9 balance " + std::to_string(kStartBalance),
                                        "tutorial stones 0 balance " + std::to_string(kStartBalance + 9)}));
    EXPECT_FLOAT_EQ(moneyData->VisualValue(), static_cast<float>(kStartBalance + 9)) << "the counter follows";
}

TEST_F(BaseHubTest, MoneyGainedOverSeveralSalesIsTheStoneSold) {
    owned->SetValue(2);
    MakeMachines(2);
    int sold = 0;
    // The rounds add 7, 14 and 21 stones, 42 in all.
    for (int round = 1; round <= 3; ++round) {
        inventory->AddStone(round * 7);
        sold += round * 7;
        WalkIn(0);
        WalkIn(1);
        EXPECT_EQ(Sales(), round);
        EXPECT_EQ(inventory->stoneCount(), 0);
        // Both leave so that the next round starts from an empty area. Its first entry is then 1
        // of 2, or 50 %, and the second one sells.
        WalkOut(0);
        WalkOut(1);
    }
    EXPECT_EQ(Gained(), sold);
    EXPECT_EQ(hub->minionInside, 0);
}

TEST_F(BaseHubTest, AnEmptyInventorySellsNothingAndTheNextEntryTestsAgain) {
    owned->SetValue(5);
    MakeMachines(5);
    // Four of five is 80 %, enough to sell, so the empty inventory is the only thing holding the
    // sale back.
    for (int i = 0; i < 4; ++i)
        WalkIn(i);
    EXPECT_TRUE(trace.empty()) << "no scene event and no tutorial notice without stone";
    EXPECT_EQ(Gained(), 0);

    // Stone added while the crowd stands inside does not sell by itself...
    inventory->AddStone(6);
    // Runs physics frames with the crowd standing still; no new entry arrives, so the share is not
    // tested again.
    Settle();
    EXPECT_EQ(Sales(), 0);
    EXPECT_EQ(inventory->stoneCount(), 6);
    // ...the next machine to come in does.
    WalkIn(4);
    EXPECT_EQ(Sales(), 1);
    EXPECT_EQ(Gained(), 6);
}

TEST_F(BaseHubTest, LeavingNeverSellsAndComingBackDoes) {
    owned->SetValue(5);
    MakeMachines(4);
    inventory->AddStone(3);
    for (int i = 0; i < 4; ++i)
        WalkIn(i);
    ASSERT_EQ(Sales(), 1);
    inventory->AddStone(8);
    // Leaves 3 and then 2 of 5 inside with 8 stones in stock, so a sale made on leaving would show
    // up in the count.
    WalkOut(3);
    EXPECT_EQ(hub->minionInside, 3);
    EXPECT_EQ(Sales(), 1);
    WalkOut(2);
    EXPECT_EQ(hub->minionInside, 2);
    EXPECT_EQ(Sales(), 1);
    WalkIn(2);
    EXPECT_EQ(Sales(), 1) << "3 of 5 is not above 60 %";
    WalkIn(3);
    EXPECT_EQ(Sales(), 2);
    // 3 stones from the first sale and 8 from the second.
    EXPECT_EQ(Gained(), 11);
}

TEST_F(BaseHubTest, OnlyCollidersOnTheMachinesLayerCount) {
    owned->SetValue(1);
    // Layer 0 and the direct neighbours of the machines' layer. With one machine owned, a single
    // wrongly counted entry would sell at once.
    MakeMachines(1, 0);
    MakeMachines(1, BaseHub::kMinionLayer - 1);
    MakeMachines(1, BaseHub::kMinionLayer + 1);
    inventory->AddStone(5);
    for (int i = 0; i < 3; ++i)
        WalkIn(i);
    EXPECT_EQ(hub->minionInside, 0);
    EXPECT_EQ(Sales(), 0);
    // If leaving ignored the layer, the count would fall below zero here.
    for (int i = 0; i < 3; ++i)
        WalkOut(i);
    EXPECT_EQ(hub->minionInside, 0) << "leaving does not count them either";
}

TEST_F(BaseHubTest, AMachineSwitchedOffInsideStaysCounted) {
    owned->SetValue(5);
    MakeMachines(4);
    for (int i = 0; i < 3; ++i)
        WalkIn(i);
    machines[0]->SetActive(false);
    // Machine 1 is gone after the frames below, so its pointer must not be used again; the rest of
    // the test touches only machine 3.
    engine::Destroy(machines[1]);
    Settle();
    EXPECT_EQ(hub->minionInside, 3) << "no leave call comes for them";
    inventory->AddStone(2);
    WalkIn(3);
    // The two vanished machines still count, so this entry makes 4 of 5, or 80 %, although only
    // two are really standing there.
    EXPECT_EQ(Sales(), 1) << "4 counted of 5";
}

TEST_F(BaseHubTest, WithoutAMachineCountAssetNothingIsSoldAndTheErrorSaysWhy) {
    // Entries are still counted without the asset, but no share can be worked out, so the stock
    // stays whole.
    hub->minionCount.reset();
    MakeMachines(1);
    inventory->AddStone(5);
    engine::LogCapture capture;
    WalkIn(0);
    EXPECT_EQ(hub->minionInside, 1);
    EXPECT_EQ(Sales(), 0);
    EXPECT_EQ(inventory->stoneCount(), 5);
    EXPECT_TRUE(capture.Contains("[ERROR] BaseHub"));
}

}  // namespace
