#include "app/Autoplay.h"

#include "app/AutoplayReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

#include "engine/core/Delegate.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/economy/Inventory.h"
#include "game/economy/MoneyData.h"
#include "game/economy/MoneyManager.h"
#include "game/machines/MinionCrowdMovementManager.h"
#include "game/machines/MinionUnit.h"
#include "game/mine/StoneBlock.h"
#include "game/mine/StoneBlockNotifications.h"
#include "game/mine/StoneMineManager.h"
#include "game/progression/BuyButton.h"
#include "game/progression/EndingGainManager.h"
#include "game/progression/LevelLoader.h"
#include "game/progression/UpgradeButton.h"
#include "game/progression/UpgradeData.h"
#include "game/scenes/UpgradeCards.h"
#include "game/ui/EndGameWindow.h"
#include "game/ui/GameUI.h"
#include "game/ui/GameWindowDirectory.h"
#include "game/ui/WindowDirectory.h"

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
// Taps on the ground go anywhere on screen but the counters along the top and the upgrade cards
// along the bottom (which take the taps that land on them), with a margin over the cards.
constexpr float kTapBottom = (game::kUpgradeCardsTop + 30) / 1920;
constexpr float kTapTop = 0.88f;
constexpr float kTapSide = 0.06f;
// A search radius that takes in the whole level.
constexpr float kLevelReach = 10000;
// A crowd that has stood idle this long has dug out its spot: it is sent to the next one.
constexpr int kIdleCrowdFrames = 60;
// Frames between two looks for an affordable upgrade.
constexpr int kBuyCheckFrames = 15;
// Frames a person takes to see the level-end panel before tapping "collect", and to tap again
// should a tap not have taken.
constexpr int kCollectDelayFrames = 45;
// Frames between two searches for the level's objects while the scene has none.
constexpr int kSceneSearchFrames = 60;
// Seconds of game time a person reads a tutorial prompt before making its move: the onboarding
// forgets a move made in the moments around a prompt's showing. A move whose prompt still waits
// this long after it is made again; an order to the selling area gets the walk there on top.
constexpr double kPromptReadSeconds = 0.8;
constexpr double kPromptRetrySeconds = 1.5;
constexpr double kPromptWalkSeconds = 12;

int64_t StoneCount() {
    game::Inventory* inventory = game::Inventory::Instance();
    return inventory != nullptr ? inventory->stoneCount() : 0;
}

int64_t Money() {
    game::MoneyManager* money = game::MoneyManager::Instance();
    return money != nullptr && money->moneyData ? money->moneyData->Value() : 0;
}

int64_t Capacity(int64_t fallback) {
    game::Inventory* inventory = game::Inventory::Instance();
    return inventory != nullptr ? inventory->inventoryCapacity : fallback;
}

// Taps the middle of an interface element, which is where the screen shows it.
bool TapElement(engine::GameObject* element) {
    auto* rect = element != nullptr ? element->GetComponent<engine::RectTransform>() : nullptr;
    if (rect == nullptr) return false;
    const auto corners = rect->GetWorldCorners();
    const engine::Vector2 middle{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    if (middle.x < 0 || middle.y < 0 || middle.x > static_cast<float>(engine::Screen::width()) ||
        middle.y > static_cast<float>(engine::Screen::height()))
        return false;
    engine::Input::Feed::Click(middle);
    return true;
}

// The menu waits for a tap anywhere on its area: play starts from there after every load.
bool TapMenu() {
    game::GameUI* ui = game::GameUI::Instance();
    engine::GameObject* area = ui != nullptr ? ui->GetNode("MenuTouchArea") : nullptr;
    return area != nullptr && area->activeInHierarchy() && TapElement(area);
}

bool Tappable(engine::Vector3 screen) {
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    return screen.z > 0 && screen.x > w * kTapSide && screen.x < w * (1 - kTapSide) &&
           screen.y > h * kTapBottom && screen.y < h * kTapTop;
}
}  // namespace

Autoplay::Autoplay(const game::LevelSettings& settings, AutoplayReport* report)
    : settings_(settings), report_(report) {
    game::StoneBlockNotifications::StoneMined().Add(
        engine::Delegate<void()>(this, [this] { ++stoneMined_; }));
    game::StoneBlockNotifications::StoneBlockMined().Add(engine::Delegate<void()>(&blocksDestroyed_, [this] {
        ++blocksDestroyed_;
        ++levelBlocks_;
    }));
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
    // Nothing to play before the level's scene is in (a run starts at the splash); asking for
    // the level's managers there would make them in the wrong scene.
    if (!started_) return;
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
    if (TapMenu()) {
        waitFrames_ = kSettleFrames;
        return;
    }
    if (TapWinWindow()) {
        waitFrames_ = kSettleFrames;
        return;
    }
    // The level-end panel covers the level until it is collected, and the reload follows.
    if (CollectAtLevelEnd()) return;
    if (FollowTutorial()) return;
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
    // A mine with nothing left to dig leaves whatever stone the crowd holds to be sold.
    const bool dugOut = mine_ && BlocksLeft() == 0;
    switch (step_) {
        case Step::SelectForMining:
            selectCrowd(Step::SendToMine);
            break;
        case Step::SendToMine:
            if (!FindMiningTarget(target_)) {
                if (dugOut && StoneCount() > 0) step_ = Step::SelectForSelling;
                return;
            }
            send(target_, Step::Mining);
            break;
        case Step::Mining: {
            const bool idle =
                std::all_of(crowd->minionUnits().begin(), crowd->minionUnits().end(), [](const auto& unit) {
                    return !unit || (unit->_minionState == game::MinionUnit::MinionStateEnumeration::IDLE &&
                                     !unit->stoneBlockTarget);
                });
            idleFrames_ = idle ? idleFrames_ + 1 : 0;
            if (StoneCount() >= Capacity(0) || (dugOut && StoneCount() > 0)) {
                step_ = Step::SelectForSelling;
            } else if (idleFrames_ > kIdleCrowdFrames && !dugOut) {
                idleFrames_ = 0;
                step_ = Step::SelectForMining;
            } else if (BuyCheapestUpgrade()) {
                // Bought while the crowd digs and nothing is being sold, so the purchase and the
                // sales never meet in one frame and the balance can be followed step by step.
                waitFrames_ = kSettleFrames;
            }
            break;
        }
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

bool Autoplay::TapMachine() {
    Crowd* crowd = Crowd::Instance();
    if (crowd == nullptr) return false;
    for (const auto& unit : crowd->minionUnits()) {
        if (!unit) continue;
        if (TapOrPan(unit->transform()->position() + engine::Vector3{0, 0.5f, 0})) return true;
        if (panFrames_ > 0) return false;  // a pan is on its way
    }
    return false;
}

bool Autoplay::FollowTutorial() {
    using Awaiting = game::OnboardingTutorialManager::Awaiting;
    game::OnboardingTutorialManager* tutorial = tutorial_.get();
    if (tutorial == nullptr || !tutorial->isRunning()) {
        prompt_ = Awaiting::None;
        return false;
    }
    // The crowd is wherever the prompts left it: the play starts over once they let go.
    step_ = Step::SelectForMining;
    stepFrames_ = 0;
    const double now = engine::Time::time();
    const Awaiting awaiting = tutorial->awaiting();
    if (awaiting != prompt_) {
        prompt_ = awaiting;
        nextPromptMove_ = now + kPromptReadSeconds;
        promptSends_ = 0;
        promptIdleFrames_ = 0;
    }
    Crowd* crowd = Crowd::Instance();
    // Between two prompts there is nothing to do but watch.
    if (awaiting == Awaiting::None || crowd == nullptr || crowd->minionUnits().empty()) return true;
    const bool idle =
        std::all_of(crowd->minionUnits().begin(), crowd->minionUnits().end(), [](const auto& unit) {
            return !unit || (unit->_minionState == game::MinionUnit::MinionStateEnumeration::IDLE &&
                             !unit->stoneBlockTarget);
        });
    promptIdleFrames_ = idle ? promptIdleFrames_ + 1 : 0;
    const bool selected = crowd->CurrentCrowdState == Crowd::CrowdSelectionEnumeration::SELECTED;
    // The hits come as the crowd digs; a crowd that stands idle is sent to dig again.
    if (awaiting == Awaiting::MineStone && (promptIdleFrames_ <= kIdleCrowdFrames || now < nextPromptMove_))
        return true;
    // A crowd that reached the pad and stood there without a sale needs leading off and back.
    if (awaiting == Awaiting::SellStone && !selected && promptSends_ % 2 == 1 &&
        promptIdleFrames_ > kIdleCrowdFrames)
        nextPromptMove_ = std::min(nextPromptMove_, now);
    if (now < nextPromptMove_) return true;
    // A tap fed: the prompt gets its time to move on before the move is made again.
    auto moved = [&](double patience) {
        waitFrames_ = kSettleFrames;
        nextPromptMove_ = now + patience;
    };
    switch (awaiting) {
        case Awaiting::SelectMinion:
            // A crowd still selected takes no tap on a machine: it is sent off first.
            if (!selected) {
                if (TapMachine()) moved(kPromptRetrySeconds);
            } else if (FindMiningTarget(target_) && TapOrPan(target_)) {
                moved(0);
            }
            break;
        case Awaiting::GiveOrder:
        case Awaiting::MineStone:
            if (!selected) {
                if (TapMachine()) moved(0);
            } else if (FindMiningTarget(target_) && TapOrPan(target_)) {
                promptIdleFrames_ = 0;
                moved(kPromptRetrySeconds);
            }
            break;
        case Awaiting::SellStone:
            // With whatever stone the two hits brought, full or not. A crowd that stood on the
            // pad without a sale sells only once it comes back onto it: it is led off first.
            if (!selected) {
                if (TapMachine()) moved(0);
            } else if (promptSends_ % 2 == 1 && FindMiningTarget(target_)) {
                if (TapOrPan(target_)) {
                    ++promptSends_;
                    moved(kPromptRetrySeconds);
                }
            } else if (TapOrPan(settings_.sellingAreaPosition)) {
                promptSends_ += promptSends_ % 2 == 0 ? 1 : 2;
                promptIdleFrames_ = 0;
                moved(kPromptWalkSeconds);
            }
            break;
        case Awaiting::None:
            break;
    }
    return true;
}

bool Autoplay::CollectAtLevelEnd() {
    game::EndingGainManager* ending = ending_.get();
    if (ending == nullptr) return false;
    if (ending->reloadPending()) return true;
    if (!ending->levelEndOpen()) {
        collectWaitFrames_ = kCollectDelayFrames;
        return false;
    }
    if (collectWaitFrames_ > 0) {
        --collectWaitFrames_;
        return true;
    }
    engine::GameObject* collect = ending->keepButton.get();
    // Until the panel shows its button there is nothing to tap.
    if (collect == nullptr || !collect->activeInHierarchy()) return true;
    if (TapElement(collect)) waitFrames_ = kSettleFrames;
    collectWaitFrames_ = kCollectDelayFrames;
    return true;
}

bool Autoplay::TapWinWindow() {
    auto* window = static_cast<game::EndGameWindow*>(
        game::WindowDirectory::FindWindowById(game::GameWindowDirectory::WIN_WINDOW_ID));
    if (window == nullptr || !window->isOpened()) {
        winWindowOpen_ = false;
        return false;
    }
    if (!winWindowOpen_) {
        // The chapter's coins reached the balance as the window opened.
        winWindowOpen_ = true;
        int reward = 0;
        if (window->parameters().GetValue(game::EndGameWindow::END_GAME_COINS_REWARD, reward)) {
            chapterRewards_ += reward;
            ExpectMoney(reward);
        }
    }
    // Its button goes on to the next scene once the window has finished opening.
    if (window->isAnimating()) return true;
    if (engine::Button* button = window->m_endGameButton.get()) TapElement(button->gameObject());
    return true;
}

bool Autoplay::BuyCheapestUpgrade() {
    if (buyPauseFrames_ > 0) {
        --buyPauseFrames_;
        return false;
    }
    buyPauseFrames_ = kBuyCheckFrames;
    const int64_t money = Money();
    game::UpgradeButton* cheapest = nullptr;
    int cheapestPrice = 0;
    for (const auto& ref : cards_) {
        game::UpgradeButton* card = ref.get();
        if (card == nullptr || !card->displayed() || !card->gameObject()->activeInHierarchy()) continue;
        game::BuyButton* price = card->myBuyButton.get();
        const auto& upgrade = card->myUpgradeData;
        // The price button turns buyable once the counter shows the money, as a player sees it.
        if (price == nullptr || price->maxed || !price->buyable() || !upgrade || upgrade->isMaxed()) continue;
        if (upgrade->GetPrice() > money) continue;
        if (cheapest == nullptr || upgrade->GetPrice() < cheapestPrice) {
            cheapest = card;
            cheapestPrice = upgrade->GetPrice();
        }
    }
    return cheapest != nullptr && TapElement(cheapest->myBuyButton->gameObject());
}

void Autoplay::FindSceneObjects() {
    if (loader_ || engine::Time::frameCount() < nextSceneSearchFrame_) return;
    nextSceneSearchFrame_ = engine::Time::frameCount() + kSceneSearchFrames;
    game::LevelLoader* loader = engine::FindObjectOfType<game::LevelLoader>();
    if (loader == nullptr) return;
    // A new load of the level: its objects are new, and the crowd starts unselected.
    loader_ = loader;
    mine_ = engine::FindObjectOfType<game::StoneMineManager>();
    ending_ = engine::FindObjectOfType<game::EndingGainManager>();
    tutorial_ = engine::FindObjectOfType<game::OnboardingTutorialManager>();
    prompt_ = game::OnboardingTutorialManager::Awaiting::None;
    cards_.clear();
    upgrades_.clear();
    // Hidden cards too: their upgrades are part of the progression, only not for sale yet.
    for (game::UpgradeButton* card : engine::FindObjectsOfType<game::UpgradeButton>(true)) {
        cards_.emplace_back(card);
        if (card->myUpgradeData)
            upgrades_.push_back(
                {card->myUpgradeData, card->myUpgradeData->GetLevel(), card->myUpgradeData->GetPrice()});
    }
    levelEndOpen_ = false;
    step_ = Step::SelectForMining;
    stepFrames_ = 0;
    const int number = LevelNumber();
    if (number != levelNumber_) {
        levelStart_ = engine::Time::time();
        levelBlocks_ = 0;
    }
    levelNumber_ = number;
}

void Autoplay::AfterFrame() {
    if (!started_) {
        // The wallet and the inventory have restored their saved amounts by the end of the level
        // scene's first frame, the one that starts its objects.
        const game::LevelLoader* loader = engine::FindObjectOfType<game::LevelLoader>();
        if (loader == nullptr || !loader->hasStarted()) return;
        started_ = true;
        startInventory_ = StoneCount();
        startMoney_ = Money();
        expectedMoney_ = startMoney_;
        lastStone_ = startInventory_;
        // Every decrease of the stone count is stone sold; watching each change (not each frame)
        // keeps a stone added and sold in the same frame.
        if (game::Inventory* inventory = game::Inventory::Instance();
            inventory && inventory->stoneIntScriptableData) {
            stone_ = inventory->stoneIntScriptableData;
            stone_->OnValueChange() += engine::Delegate<void(int)>(this, [this](int value) {
                if (value < lastStone_) {
                    stoneSold_ += lastStone_ - value;
                    ExpectMoney(lastStone_ - value);
                }
                lastStone_ = value;
            });
        }
        FindSceneObjects();
        // The run's first level started with the run, however far it had been dug before.
        levelStart_ = 0;
        levelBlocks_ = 0;
    }
    FindSceneObjects();
    WatchUpgrades();
    WatchLevelEnd();
    CheckInvariants();
    SampleTimeline(false);
}

void Autoplay::Finish() {
    SampleTimeline(true);
}

void Autoplay::WatchUpgrades() {
    for (WatchedUpgrade& watched : upgrades_) {
        const game::UpgradeData& upgrade = *watched.data;
        const int level = upgrade.GetLevel();
        // Each level gained cost what the card asked for it; a second level in one frame (which
        // one tap cannot buy) is priced as the game prices it.
        for (int from = watched.level; from < level; ++from) {
            const int price = from == watched.level
                                  ? watched.price
                                  : game::UpgradeData::ComputePrice(upgrade.basePrice, upgrade.pricePerLevel,
                                                                    from, upgrade.GetLevelFactor());
            ++upgradesBought_;
            upgradePrices_ += price;
            ExpectMoney(-static_cast<int64_t>(price));
        }
        watched.level = level;
        watched.price = upgrade.GetPrice();
    }
}

void Autoplay::WatchLevelEnd() {
    game::EndingGainManager* ending = ending_.get();
    const bool open = ending != nullptr && ending->levelEndOpen();
    if (open && !levelEndOpen_) {
        levelEndTime_ = engine::Time::time();
        levelEndNumber_ = LevelNumber();
        levelEndBlocks_ = levelBlocks_;
    } else if (!open && levelEndOpen_ && ending != nullptr) {
        // Paid: the gain shown went to the balance and the level id moved on.
        const int64_t gain = ending->gainAmount;
        levelEndGains_ += gain;
        ++levelsFinished_;
        ExpectMoney(gain);
        if (report_ != nullptr)
            report_->AddLevel({levelEndNumber_, levelStart_, levelEndTime_, levelEndBlocks_, gain, Money()});
    }
    levelEndOpen_ = open;
}

void Autoplay::SampleTimeline(bool closing) {
    if (report_ == nullptr) return;
    const double now = engine::Time::time();
    if (closing) {
        if (!report_->samples().empty() && report_->samples().back().time == now) return;
    } else {
        // Frame times are sums of single-precision steps: 600 of them land a hair off 10 s.
        if (now + 1e-6 < nextSampleTime_) return;
        while (nextSampleTime_ <= now + 1e-6)
            nextSampleTime_ += AutoplayReport::kTimelineStepSeconds;
    }
    AutoplayReport::Sample sample;
    sample.time = now;
    sample.money = Money();
    sample.stone = StoneCount();
    sample.level = LevelNumber();
    sample.blocksLeft = BlocksLeft();
    for (const WatchedUpgrade& watched : upgrades_)
        sample.upgrades.emplace_back(watched.data->playerPrefName, watched.data->GetLevel());
    report_->AddSample(std::move(sample));
}

int Autoplay::LevelNumber() const {
    game::LevelLoader* loader = loader_.get();
    return loader != nullptr ? loader->GetLevelNumber() + 1 : 0;
}

int64_t Autoplay::BlocksLeft() const {
    game::StoneMineManager* mine = mine_.get();
    return mine != nullptr ? mine->BlockCount() - mine->DestroyedBlockCount() : 0;
}

void Autoplay::ExpectMoney(int64_t change) {
    expectedMoney_ = std::clamp<int64_t>(expectedMoney_ + change, std::numeric_limits<int32_t>::min(),
                                         std::numeric_limits<int32_t>::max());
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
    if (t.money != expectedMoney_) {
        return "money at the end (" + std::to_string(t.money) + ") is not the money at the start (" +
               std::to_string(startMoney_) + ") + stone sold (" + std::to_string(t.stoneSold) +
               ") + level-end gains (" + std::to_string(t.levelEndGains) + ") + chapter rewards (" +
               std::to_string(t.chapterRewards) + ") - upgrade prices (" + std::to_string(t.upgradePrices) +
               "), which come to " + std::to_string(expectedMoney_) + " as the balance adds them";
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
    t.level = LevelNumber();
    t.upgradesBought = upgradesBought_;
    t.upgradePrices = upgradePrices_;
    t.levelEndGains = levelEndGains_;
    t.chapterRewards = chapterRewards_;
    t.levelsFinished = levelsFinished_;
    return t;
}

std::string Autoplay::SummaryLine(const AutoplayTotals& t) {
    char line[320];
    std::snprintf(line, sizeof line,
                  "summary: blocks_destroyed=%lld stone_mined=%lld stone_sold=%lld money=%lld inventory=%lld "
                  "machines=%lld sim_seconds=%.2f wall_seconds=%.3f level=%d upgrades=%lld",
                  static_cast<long long>(t.blocksDestroyed), static_cast<long long>(t.stoneMined),
                  static_cast<long long>(t.stoneSold), static_cast<long long>(t.money),
                  static_cast<long long>(t.inventory), static_cast<long long>(t.machines), t.simSeconds,
                  t.wallSeconds, t.level, static_cast<long long>(t.upgradesBought));
    return line;
}

}  // namespace app
