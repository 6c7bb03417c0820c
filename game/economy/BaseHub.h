// The selling hub: a trigger area on the board where the crowd of drilling machines sells the
// whole stone inventory, one unit of money per stone, once enough of the crowd stands inside.
//
// Occupancy is counted from the trigger's enter and leave calls for colliders on the machines'
// layer; only an entry tests for a sale. A machine that is deactivated or destroyed inside gets no
// leave call, so it stays counted until the hub itself goes.
#pragma once

#include <memory>

#include "engine/core/SceneEvent.h"
#include "engine/scene/Component.h"
#include "game/core/CallbackSet.h"
#include "game/core/FloatScriptableData.h"
#include "game/core/Layers.h"

namespace engine {
class Collider;
}

namespace game {

class BaseHub : public engine::Component {
  public:
    // The drilling machines' physics layer (the game's table): only colliders on it count as
    // machines.
    static constexpr int kMinionLayer = layers::kMinion.number;

    // A machine collider came in: minionInside + 1, then CheckSelling().
    void OnTriggerEnter(engine::Collider& other) override;
    // A machine collider went out: minionInside - 1. Leaving never sells.
    void OnTriggerExit(engine::Collider& other) override;

    // Sells when minionInside / minionCount is strictly above minionPercentageInAreaToSell / 100
    // and the inventory holds stone: raises onSelling, sells the inventory, then tells the
    // onboarding tutorial. A minionCount of 0 counts as an infinite share, so any entry sells.
    void CheckSelling();

    // Raised at each sale, before the inventory is sold (the stone is still in it).
    engine::SceneEvent<> onSelling;

    // The onboarding tutorial's EventTutorial_SellStone: raised after each sale. The tutorial
    // subscribes here once it exists; until then nobody listens and the hub sells the same.
    static CallbackSet<>& TutorialSellStone();

    // Scene data. The number of machines the player owns (the machine-count upgrade's value).
    std::shared_ptr<FloatScriptableData> minionCount;
    // Percentage of the owned machines that must be inside, exclusive: 60 needs 4 of 5.
    float minionPercentageInAreaToSell = 60;

    // Machine colliders inside now.
    int minionInside = 0;

  private:
    static bool IsMinion(const engine::Collider& other);
};

}  // namespace game
