// The player's avatar as the rest of the game knows it: the scene's one Player, to which the
// banknotes of a sale fly and through which they pay into the wallet.
#pragma once

#include <memory>

#include "game/core/Singleton.h"
#include "game/economy/MoneyData.h"

namespace game {

class Player : public Singleton<Player> {
  public:
    // A banknote was sent: its value is credited to the wallet at once (the shown amount waits
    // for the banknote to land).
    void BilletSentToMe(int value);
    // A banknote landed: its value is added to the wallet's shown amount.
    void ReceiveBillet(int value);

    // Scene data.
    std::shared_ptr<MoneyData> moneyData;
};

}  // namespace game
