// Easing functions: how a tween's time fraction turns into progress along its way. The formulas
// are the standard ones (Robert Penner's), so a designer's "out-quad" means what it means
// everywhere else.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

namespace ease {
// The back eases' standard overshoot (about 10 % past the end).
inline constexpr float kBackOvershoot = 1.70158f;
// The elastic eases' standard amplitude and period (period as a fraction of the whole tween).
inline constexpr float kElasticAmplitude = 1.0f;
inline constexpr float kElasticPeriod = 0.3f;
inline constexpr float kElasticInOutPeriod = 0.45f;
}  // namespace ease

// Progress at time fraction t with the standard parameters. t is clamped to [0, 1]; every ease
// returns exactly 0 at t = 0 and exactly 1 at t = 1, so tweens land on their end values. Back and
// elastic eases leave [0, 1] in between.
float Evaluate(Ease ease, float t);

// The ease a data file names by its enumerator's name ("OutQuad"), or nothing for another name.
std::optional<Ease> EaseFromName(std::string_view name);

// The same with explicit parameters. For the back eases `overshootOrAmplitude` is the overshoot
// (0 = none). For the elastic eases it is the amplitude (values below 1 count as 1, as in the
// standard formula) and `period` is the length of one oscillation as a fraction of the tween
// (<= 0 = the standard period). The other eases ignore both.
float Evaluate(Ease ease, float t, float overshootOrAmplitude, float period);

}  // namespace engine
