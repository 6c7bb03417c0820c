/*
 * Lights a card's squares up to a given level.
 */
#include "game/progression/FillingSquareProgressBar.h"

#include <algorithm>

namespace game {

void FillingSquareProgressBar::SetLevel(int value) {
    const int lit = std::clamp(value, 0, static_cast<int>(_BarSegment.size()));
    for (int i = 0; i < lit; ++i)
        if (FillingSquareProgressBarSegment* segment = _BarSegment[static_cast<size_t>(i)].get())
            segment->Activate();
    // With 5 segments, a value of 7 gives 4 and a value of 0 gives -1.
    currentLevelUnit = lit - 1;
}

}  // namespace game
