// A countable item of the player's (money is the one the game has): an integer observable value,
// the real amount, plus the float amount that displays show, which may lag behind the real one
// while paid-out banknotes and coins are still flying to the counter.
#pragma once

#include <memory>

#include "engine/core/WeakRef.h"
#include "game/core/CallbackSet.h"
#include "game/core/ScriptableData.h"

namespace engine {
class Texture2D;
}

namespace game {

class ItemUISetter;

class ItemData : public ScriptableData<int> {
  public:
    using ScriptableData<int>::ScriptableData;

    // The shown amount. Setting it always raises onVisualValueChanged with the new value, also
    // when it is unchanged, so a display can be refreshed on purpose.
    float VisualValue() const { return visualValue_; }
    void SetVisualValue(float value);

    // The principal display of this item (coins fly to its icon); empty until one registers.
    ItemUISetter* itemUISetter() const { return itemUISetter_.get(); }
    void SetPrincipalSetter(ItemUISetter* setter);

    // Raised with the new shown amount each time it is assigned.
    CallbackSet<float> onVisualValueChanged;

    // Editor data that the game itself never reads.
    int defaultValue = 0;
    std::shared_ptr<engine::Texture2D> icon;
    int _saveID = 0;

  private:
    float visualValue_ = 0.0f;
    engine::WeakRef<ItemUISetter> itemUISetter_;
};

}  // namespace game
