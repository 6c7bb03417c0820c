#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

#include "engine/core/Delegate.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/Object.h"
#include "game/economy/Inventory.h"
#include "game/economy/MoneyData.h"
#include "game/economy/MoneyManager.h"
#include "game/machines/MinionCrowdMovementManager.h"
#include "game/machines/MinionUnit.h"
#include "game/mine/StoneBlock.h"
#include "game/mine/StoneBlockNotifications.h"
#include "game/mine/StoneMineManager.h"

namespace app {

namespace {
using Crowd = game::MinionCrowdMovementManager;

// Frames to let a tap take effect before looking at its result.
constexpr int kSettleFrames = 6;
// A step that has not got anywhere after this many frames starts over.
constexpr int kStepPatienceFrames = 60 * 40;
// Pans are one-finger drags of this many frames, at most this far per frame (pixels).
constexpr int kPanFrames = 12;
constexpr float kPanStep = 14;
// Pans start this high up the screen (a fraction of its height): above the joystick's touch area
// over the lower half, where a press steers the avatar instead of sliding the board, and low
// enough that a whole pan upward stays under the counters.
constexpr float kPanStartHeight = 0.7f;
// Taps go anywhere on screen but the counters along the top.
constexpr float kTapBottom = 0.04f;
constexpr float kTapTop = 0.88f;
constexpr float kTapSide = 0.06f;
// A search radius that takes in the whole level.
constexpr float kLevelReach = 10000;

int64_t StoneCount() {
    game::Inventory* inventory = game::Inventory::Instance();
    return inventory != nullptr ? inventory->stoneCount() : 0;
}

int64_t Money() {
    game::MoneyManager* money = game::MoneyManager::Instance();
    return money != nullptr && money->moneyData ? money->moneyData->Value() : 0;
}

bool Tappable(engine::Vector3 screen) {
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    return screen.z > 0 && screen.x > w * kTapSide && screen.x < w * (1 - kTapSide) &&
           screen.y > h * kTapBottom && screen.y < h * kTapTop;
}
}  // namespace

Autoplay::Autoplay(const game::LevelSettings& settings) : settings_(settings) {
    game::StoneBlockNotifications::StoneMined().Add(
        engine::Delegate<void()>(this, [this] { ++stoneMined_; }));
    game::StoneBlockNotifications::StoneBlockMined().Add(
        engine::Delegate<void()>(&blocksDestroyed_, [this] { ++blocksDestroyed_; }));
}

Autoplay::~Autoplay() {
    if (stone_) stone_->OnValueChange() -= engine::Delegate<void(int)>(this, [](int) {});
    game::StoneBlockNotifications::StoneMined().Remove(engine::Delegate<void()>(this, [] {}));
    game::StoneBlockNotifications::StoneBlockMined().Remove(
        engine::Delegate<void()>(&blocksDestroyed_, [] {}));
}

bool Autoplay::TapOrPan(engine::Vector3 world) {
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) return false;
    const engine::Vector3 screen = camera->WorldToScreenPoint(world);
    if (Tappable(screen)) {
        engine::Input::Feed::Click({screen.x, screen.y});
        return true;
    }
    // A drag from the middle of the tap area toward where the point should come: the board
    // follows the finger.
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    const engine::Vector2 centre{w * 0.5f, h * (kTapBottom + kTapTop) * 0.5f};
    engine::Vector2 toward = centre - engine::Vector2{screen.x, screen.y};
    if (screen.z <= 0) toward = {0, -h};
    const float length = glm::length(toward);
    panStep_ = length > 0 ? toward / length * kPanStep : engine::Vector2{0, 0};
    panFinger_ = {w * 0.5f, h * kPanStartHeight};
    // The finger goes down now and moves one step a frame: the camera follows moves only.
    engine::Input::Feed::TouchDown(1, panFinger_);
    panFrames_ = kPanFrames;
    return false;
}

bool Autoplay::FindMiningTarget(engine::Vector3& target) const {
    game::StoneMineManager* mine = game::StoneMineManager::Instance();
    if (mine == nullptr) return false;
    // The nearest free block that can be dug, seen from the selling area: the crowd works close
    // to where it sells. The search reaches over the whole level.
    const game::StoneBlock* best =
        mine->GetNearestBlockStoneToMine(settings_.sellingAreaPosition, kLevelReach);
    if (best == nullptr) return false;
    target = best->miningPoint ? best->miningPoint->position() : best->transform()->position();
    return true;
}

void Autoplay::BeforeFrame() {
    if (panFrames_ > 0) {
        panFinger_ += panStep_;
        engine::Input::Feed::TouchMove(1, panFinger_);
        if (--panFrames_ == 0) {
            engine::Input::Feed::TouchUp(1, panFinger_);
            waitFrames_ = 4;
        }
        return;
    }
    if (waitFrames_ > 0) {
        --waitFrames_;
        return;
    }
    Crowd* crowd = Crowd::Instance();
    if (crowd == nullptr || crowd->minionUnits().empty()) return;
    if (++stepFrames_ > kStepPatienceFrames) {
        step_ = Step::SelectForMining;
        stepFrames_ = 0;
    }
    const bool selected = crowd->CurrentCrowdState == Crowd::CrowdSelectionEnumeration::SELECTED;
    auto selectCrowd = [&](Step next) {
        if (selected) {
            step_ = next;
            return;
        }
        for (const auto& unit : crowd->minionUnits()) {
            if (!unit) continue;
            if (TapOrPan(unit->transform()->position() + engine::Vector3{0, 0.5f, 0})) {
                waitFrames_ = kSettleFrames;
                return;
            }
            if (panFrames_ > 0) return;  // a pan is on its way
        }
    };
    auto send = [&](engine::Vector3 target, Step next) {
        if (!selected) {
            step_ = step_ == Step::SendToMine ? Step::SelectForMining : Step::SelectForSelling;
            return;
        }
        if (TapOrPan(target)) {
            waitFrames_ = kSettleFrames;
            step_ = next;
            stepFrames_ = 0;
        }
    };
    switch (step_) {
        case Step::SelectForMining:
            selectCrowd(Step::SendToMine);
            break;
        case Step::SendToMine:
            if (!FindMiningTarget(target_)) return;  // the mine is dug out
            send(target_, Step::Mining);
            break;
        case Step::Mining:
            if (StoneCount() >= settings_.inventoryCapacity) step_ = Step::SelectForSelling;
            break;
        case Step::SelectForSelling:
            selectCrowd(Step::SendToHub);
            break;
        case Step::SendToHub:
            send(settings_.sellingAreaPosition, Step::Selling);
            break;
        case Step::Selling:
            if (StoneCount() == 0) step_ = Step::SelectForMining;
            break;
    }
}

void Autoplay::AfterFrame() {
    if (!started_) {
        // The wallet and the inventory have restored their saved amounts by the end of the
        // first frame.
        started_ = true;
        startInventory_ = StoneCount();
        startMoney_ = Money();
        lastStone_ = startInventory_;
        // Every decrease of the stone count is stone sold; watching each change (not each frame)
        // keeps a stone added and sold in the same frame.
        if (game::Inventory* inventory = game::Inventory::Instance();
            inventory && inventory->stoneIntScriptableData) {
            stone_ = inventory->stoneIntScriptableData;
            stone_->OnValueChange() += engine::Delegate<void(int)>(this, [this](int value) {
                if (value < lastStone_) stoneSold_ += lastStone_ - value;
                lastStone_ = value;
            });
        }
    }
    CheckInvariants();
}

void Autoplay::CheckInvariants() {
    if (!violation_.empty()) return;
    Crowd* crowd = Crowd::Instance();
    if (crowd == nullptr) return;
    std::set<const game::StoneBlock*> claimed;
    for (const auto& unit : crowd->minionUnits()) {
        if (!unit || !unit->stoneBlockTarget) continue;
        if (!claimed.insert(unit->stoneBlockTarget.get()).second) {
            violation_ = "a block is claimed by two machines";
            return;
        }
    }
}

std::string Autoplay::FinalCheck() const {
    if (!violation_.empty()) return violation_;
    const AutoplayTotals t = totals();
    if (t.stoneMined != t.inventory - startInventory_ + t.stoneSold) {
        return "stone mined (" + std::to_string(t.stoneMined) + ") is not the inventory's growth (" +
               std::to_string(t.inventory - startInventory_) + ") plus the stone sold (" +
               std::to_string(t.stoneSold) + ")";
    }
    // The balance holds at its type's limit, so a stored balance near it gains less than was sold.
    const int64_t expectedMoney =
        std::min<int64_t>(startMoney_ + t.stoneSold, std::numeric_limits<int32_t>::max());
    if (t.money != expectedMoney) {
        return "money gained (" + std::to_string(t.money - startMoney_) + ") is not the stone sold (" +
               std::to_string(t.stoneSold) + ")";
    }
    return {};
}

AutoplayTotals Autoplay::totals() const {
    AutoplayTotals t;
    t.blocksDestroyed = blocksDestroyed_;
    t.stoneMined = stoneMined_;
    t.stoneSold = stoneSold_;
    t.money = Money();
    t.inventory = StoneCount();
    Crowd* crowd = Crowd::Instance();
    t.machines = crowd != nullptr ? static_cast<int64_t>(crowd->minionUnits().size()) : 0;
    return t;
}

std::string Autoplay::SummaryLine(const AutoplayTotals& t) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "summary: blocks_destroyed=%lld stone_mined=%lld stone_sold=%lld money=%lld inventory=%lld "
                  "machines=%lld sim_seconds=%.2f wall_seconds=%.3f",
                  static_cast<long long>(t.blocksDestroyed), static_cast<long long>(t.stoneMined),
                  static_cast<long long>(t.stoneSold), static_cast<long long>(t.money),
                  static_cast<long long>(t.inventory), static_cast<long long>(t.machines), t.simSeconds,
                  t.wallSeconds);
    return line;
}

}  // namespace app
