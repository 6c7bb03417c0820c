/*
 * Maps a time fraction to progress for each ease, and looks eases up by name. The short Evaluate
 * fills in standard parameters and calls the long one, which settles both ends itself and leaves
 * the open interval between them to EvaluateInside. The formulas there therefore need not hit 0
 * and 1 exactly. Nothing here keeps state, so a result depends on the arguments alone.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>
#include <utility>

#include "engine/core/Math.h"

namespace engine {

namespace {

// A new ease needs a row here as well as a case in EvaluateInside, and the array size must grow
// with it. Names are matched exactly, case included.
constexpr std::array<std::pair<std::string_view, Ease>, 31> kEases = {{
    {"Linear", Ease::Linear},
    {"InSine", Ease::InSine},
    {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine},
    {"InQuad", Ease::InQuad},
    {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad},
    {"InCubic", Ease::InCubic},
    {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic},
    {"InQuart", Ease::InQuart},
    {"OutQuart", Ease::OutQuart},
    {"InOutQuart", Ease::InOutQuart},
    {"InQuint", Ease::InQuint},
    {"OutQuint", Ease::OutQuint},
    {"InOutQuint", Ease::InOutQuint},
    {"InExpo", Ease::InExpo},
    {"OutExpo", Ease::OutExpo},
    {"InOutExpo", Ease::InOutExpo},
    {"InCirc", Ease::InCirc},
    {"OutCirc", Ease::OutCirc},
    {"InOutCirc", Ease::InOutCirc},
    {"InElastic", Ease::InElastic},
    {"OutElastic", Ease::OutElastic},
    {"InOutElastic", Ease::InOutElastic},
    {"InBack", Ease::InBack},
    {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack},
    {"InBounce", Ease::InBounce},
    {"OutBounce", Ease::OutBounce},
    {"InOutBounce", Ease::InOutBounce},
}};

constexpr float kHalfPi = math::kPi * 0.5f;
constexpr float kTwoPi = math::kPi * 2.0f;

float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The phase shift that makes an elastic ease start its swing at the right place; amplitudes below
// 1 would not reach the end value, so they count as 1.
float ElasticShift(float& amplitude, float period) {
    if (amplitude <= 1.0f) {
        // The amplitude is a reference, so the caller goes on with the raised value too.
        amplitude = 1.0f;
        return period / 4.0f;
    }
    // Chosen so that amplitude * sin(s * kTwoPi / period) is 1, which is what brings InElastic to
    // 1 at t = 1 and OutElastic to 0 at t = 0. The quarter period above is the same result for
    // amplitude 1.
    return period / kTwoPi * std::asin(1.0f / amplitude);
}

// The period is a divisor and must not be 0; EvaluateInside replaces values of 0 or less before
// calling any of the elastic functions.
float InElastic(float t, float amplitude, float period) {
    const float s = ElasticShift(amplitude, period);
    const float u = t - 1.0f;
    return -(amplitude * std::exp2(10.0f * u) * std::sin((u - s) * kTwoPi / period));
}

float OutElastic(float t, float amplitude, float period) {
    const float s = ElasticShift(amplitude, period);
    return amplitude * std::exp2(-10.0f * t) * std::sin((t - s) * kTwoPi / period) + 1.0f;
}

float InOutElastic(float t, float amplitude, float period) {
    const float s = ElasticShift(amplitude, period);
    const float u = 2.0f * t - 1.0f;
    const float wave = std::sin((u - s) * kTwoPi / period);
    // Both halves give 0.5 at u = 0, because amplitude * wave is -1 there, so the curve has no
    // jump in the middle.
    if (u < 0) return -0.5f * amplitude * std::exp2(10.0f * u) * wave;
    return 0.5f * amplitude * std::exp2(-10.0f * u) * wave + 1.0f;
}

// Negative while t < s / (s + 1), about 0.63 for the standard overshoot; with s = 0 it is plain t
// cubed.
float InBack(float t, float s) {
    return t * t * ((s + 1.0f) * t - s);
}

float OutBack(float t, float s) {
    const float u = t - 1.0f;
    return u * u * ((s + 1.0f) * u + s) + 1.0f;
}

float InOutBack(float t, float s) {
    // Each half is drawn at half height, which would halve the overshoot as well. The larger s
    // makes up for it: 1.70158 becomes about 2.595, and the dip stays near 10 %.
    s *= 1.525f;
    if (t < 0.5f) {
        const float u = 2.0f * t;
        return 0.5f * (u * u * ((s + 1.0f) * u - s));
    }
    const float u = 2.0f * t - 2.0f;
    return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
}

// Multiplies n - 1 times, so n must be at least 1.
float Power(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i)
        r *= t;
    return r;
}

float InPower(float t, int n) {
    return Power(t, n);
}
float OutPower(float t, int n) {
    return 1.0f - Power(1.0f - t, n);
}
// The second half is the first one turned about (0.5, 0.5): with n = 2, t = 0.25 gives 0.125 and t
// = 0.75 gives 0.875.
float InOutPower(float t, int n) {
    if (t < 0.5f) return 0.5f * Power(2.0f * t, n);
    return 1.0f - 0.5f * Power(2.0f - 2.0f * t, n);
}

// Expects 0 < t < 1. Beyond 1 the circular eases would take the root of a negative number, and the
// exponential ones miss their ends by about 0.001.
float EvaluateInside(Ease ease, float t, float overshootOrAmplitude, float period) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(math::kPi * t) - 1.0f);
        case Ease::InQuad:
            return InPower(t, 2);
        case Ease::OutQuad:
            // The same as 1 - (1 - t)^2, multiplied out.
            return t * (2.0f - t);
        case Ease::InOutQuad:
            return InOutPower(t, 2);
        case Ease::InCubic:
            return InPower(t, 3);
        case Ease::OutCubic:
            return OutPower(t, 3);
        case Ease::InOutCubic:
            return InOutPower(t, 3);
        case Ease::InQuart:
            return InPower(t, 4);
        case Ease::OutQuart:
            return OutPower(t, 4);
        case Ease::InOutQuart:
            return InOutPower(t, 4);
        case Ease::InQuint:
            return InPower(t, 5);
        case Ease::OutQuint:
            return OutPower(t, 5);
        case Ease::InOutQuint:
            return InOutPower(t, 5);
        case Ease::InExpo:
            return std::exp2(10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            if (t < 0.5f) return 0.5f * std::exp2(20.0f * t - 10.0f);
            return 1.0f - 0.5f * std::exp2(10.0f - 20.0f * t);
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: {
            const float u = t - 1.0f;
            return std::sqrt(1.0f - u * u);
        }
        case Ease::InOutCirc: {
            const float u = 2.0f * t;
            if (u < 1.0f) return 0.5f * (1.0f - std::sqrt(1.0f - u * u));
            const float w = u - 2.0f;
            return 0.5f * (std::sqrt(1.0f - w * w) + 1.0f);
        }
        case Ease::InElastic:
            return InElastic(t, overshootOrAmplitude, period > 0 ? period : ease::kElasticPeriod);
        case Ease::OutElastic:
            return OutElastic(t, overshootOrAmplitude, period > 0 ? period : ease::kElasticPeriod);
        case Ease::InOutElastic:
            return InOutElastic(t, overshootOrAmplitude, period > 0 ? period : ease::kElasticInOutPeriod);
        case Ease::InBack:
            return InBack(t, overshootOrAmplitude);
        case Ease::OutBack:
            return OutBack(t, overshootOrAmplitude);
        case Ease::InOutBack:
            return InOutBack(t, overshootOrAmplitude);
        case Ease::InBounce:
            // The out-bounce run backwards and upside down; InOutBounce joins this form and the
            // plain one at half size each.
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5f) return 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t));
            return 0.5f * (1.0f + OutBounce(2.0f * t - 1.0f));
    }
    // Reached only by a value that is no enumerator, such as a cast integer, which then acts as
    // linear.
    return t;
}

bool IsBack(Ease ease) {
    return ease == Ease::InBack || ease == Ease::OutBack || ease == Ease::InOutBack;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // Period 0 selects the standard period in EvaluateInside, which differs between the in-out
    // elastic ease and the other two.
    return Evaluate(ease, t, IsBack(ease) ? ease::kBackOvershoot : ease::kElasticAmplitude, 0.0f);
}

// A NaN t fails the first comparison and gives 0.
float Evaluate(Ease ease, float t, float overshootOrAmplitude, float period) {
    // The formulas only come close to their ends; tweens must land on them exactly.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return EvaluateInside(ease, t, overshootOrAmplitude, period);
}

std::optional<Ease> EaseFromName(std::string_view name) {
    for (const auto& [known, ease] : kEases)
        if (known == name) return ease;
    return std::nullopt;
}

}  // namespace engine
