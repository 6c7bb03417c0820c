// An upgrade card's level bar: a row of squares, one lit for each level owned.
#pragma once

#include <vector>

#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"
#include "game/progression/FillingSquareProgressBarSegment.h"

namespace game {

class FillingSquareProgressBar : public engine::Component {
  public:
    // Activates segments 0 … value - 1; segments are never switched back. A value past the
    // segments lights them all and stops there (a stored level held to maxLevel needs one segment
    // more than the levels a purchase reaches), and currentLevelUnit follows what was lit.
    void SetLevel(int value);

    // Scene data, in order.
    std::vector<engine::WeakRef<FillingSquareProgressBarSegment>> _BarSegment;
    // The last active segment's index; -1 before any.
    int currentLevelUnit = -1;
};

}  // namespace game
