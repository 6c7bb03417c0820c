// The bound text of 32-bit integers (an IntScriptableData or an IntDataAccessor): every value is
// shown plus `offset`, and each shown value is raised on `onValueChanged`.
#pragma once

#include "engine/core/SceneEvent.h"
#include "game/core/IntDataAccessor.h"
#include "game/core/IntScriptableData.h"
#include "game/persistence/DataText.h"

namespace game {

class IntDataText : public DataText<IntScriptableData, IntDataAccessor, int> {
  public:
    // Added to every value before it is shown.
    int offset = 0;
    // Raised with each shown value (offset included).
    engine::SceneEvent<int> onValueChanged;

  protected:
    // A count of the tweening library's default easing, each step rounded to the nearest integer
    // (halves to the even neighbour); it ends on `end` exactly, however large the numbers.
    engine::TweenHandle CreateAnimateTween(int start, int end, float duration) override;
    void UpdateCurrentValue(int value) override;
    int ShownValue() const override { return CurrentValue - offset; }
};

}  // namespace game
