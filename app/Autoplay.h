// The level playing itself, through input only, as a person would: tap a machine to select the
// crowd, tap the ground by the nearest blocks that can be dug, wait for the inventory to fill,
// send the crowd to the selling area, wait for the sale, and again. Where a target is off screen,
// a one-finger drag pans the camera toward it. It also counts what a run did and checks the
// game's invariants.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "game/core/IntScriptableData.h"
#include "game/scenes/LevelSettings.h"

namespace app {

struct AutoplayTotals {
    int64_t blocksDestroyed = 0;  // during the run
    int64_t stoneMined = 0;       // during the run
    int64_t stoneSold = 0;        // during the run
    int64_t money = 0;            // at the end
    int64_t inventory = 0;        // at the end
    int64_t machines = 0;         // at the end
    double simSeconds = 0;
    double wallSeconds = 0;
};

class Autoplay {
  public:
    explicit Autoplay(const game::LevelSettings& settings);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    // Called once per frame, before the engine steps: feeds this frame's input.
    void BeforeFrame();
    // Called once per frame, after the engine stepped: updates the counts and the checks.
    void AfterFrame();

    // The counts so far (money, inventory and machines as of now).
    AutoplayTotals totals() const;
    // The checks of a whole run: no block claimed by two machines at any frame; stone mined =
    // the inventory's growth + stone sold; money gained = stone sold. Empty when all hold,
    // otherwise the first one broken, with its numbers.
    std::string FinalCheck() const;
    // The summary line of a run.
    static std::string SummaryLine(const AutoplayTotals& t);

  private:
    enum class Step { SelectForMining, SendToMine, Mining, SelectForSelling, SendToHub, Selling };
    // Feeds a tap at the world point if it is on screen (above the joystick's area), otherwise a
    // pan toward it. True when a tap was fed.
    bool TapOrPan(engine::Vector3 world);
    bool FindMiningTarget(engine::Vector3& target) const;
    void CheckInvariants();

    game::LevelSettings settings_;
    Step step_ = Step::SelectForMining;
    int waitFrames_ = 0;
    int stepFrames_ = 0;
    int panFrames_ = 0;
    engine::Vector2 panFinger_{0, 0};
    engine::Vector2 panStep_{0, 0};
    engine::Vector3 target_{0, 0, 0};

    int64_t startInventory_ = 0;
    int64_t startMoney_ = 0;
    int64_t lastInventory_ = 0;
    int64_t blocksDestroyed_ = 0;
    int64_t stoneMined_ = 0;
    int64_t stoneSold_ = 0;
    std::string violation_;
    int64_t lastStone_ = 0;
    std::shared_ptr<game::IntScriptableData> stone_;
    bool started_ = false;
};

}  // namespace app
