#include "game/persistence/IntDataText.h"

#include "engine/tween/Tweens.h"
#include "game/core/RoundHalfToEven.h"

namespace game {

engine::TweenHandle IntDataText::CreateAnimateTween(int start, int end, float duration) {
    // The progress is tweened rather than the number, so counts between large amounts keep every
    // digit that a float would lose.
    const double from = start;
    const double span = static_cast<double>(end) - from;
    engine::Tween& count = engine::Tweens::FromTo<float>(
        [this, from, span](float progress) {
            UpdateText(static_cast<int>(RoundHalfToEven(from + span * static_cast<double>(progress))));
        },
        0.0f, 1.0f, duration);
    // The last step is at progress 1, which shows `end` itself.
    count.SetTarget(this).OnComplete([this] { Tw.Reset(); });
    return count;
}

void IntDataText::UpdateCurrentValue(int value) {
    // Wraps like the value's own arithmetic rather than overflowing.
    CurrentValue = static_cast<int>(static_cast<unsigned>(value) + static_cast<unsigned>(offset));
    onValueChanged.Invoke(CurrentValue);
}

}  // namespace game
