// Feeds arbitrary bytes to the button feels' reader: it must never crash, must name a problem when
// it refuses a file, and the feels it accepts must hold "Default" and only numbers a button can
// animate with: strengths and times in their ranges, pulse curves of a bounded number of keys in
// time order that sample to finite scales.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/input/ButtonAnimations.h"

namespace {
bool FiniteIn(float value, float min, float max) {
    return std::isfinite(value) && value >= min && value <= max;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using game::ButtonAnimations;
    const game::AssetReader reader = game::AssetReader::FromText(
        "ui/button_feels.json", std::string_view(reinterpret_cast<const char*>(data), size));
    const ButtonAnimations::Feels feels = ButtonAnimations::Read(reader);
    if (!reader.ok()) {
        if (reader.error().message.empty() || reader.error().field.empty() || !feels.empty())
            __builtin_trap();
        return 0;
    }
    if (!feels.contains(ButtonAnimations::kDefaultFeel) || feels.size() > ButtonAnimations::kMaxFeels)
        __builtin_trap();
    for (const auto& [name, feel] : feels) {
        if (name.empty() || feel == nullptr) __builtin_trap();
        const float s = feel->animStrength;
        if (!FiniteIn(s, ButtonAnimations::kMinStrength, ButtonAnimations::kMaxStrength)) __builtin_trap();
        if (!FiniteIn(feel->downAnimDuration, 0, 600) || !FiniteIn(feel->upAnimDuration, 0, 600) ||
            !FiniteIn(feel->duration, 0.01f, 600) || !FiniteIn(feel->interval, 0, 600))
            __builtin_trap();
        const auto& curve = feel->loopCurve;
        if (curve.length() == 0 || static_cast<size_t>(curve.length()) > ButtonAnimations::kMaxCurveKeys)
            __builtin_trap();
        for (int k = 1; k < curve.length(); ++k)
            if (curve.keys()[k].time < curve.keys()[k - 1].time) __builtin_trap();
        // The pulse's scale at a rest scale of 1, as the button's tween samples it.
        for (int i = 0; i <= 16; ++i) {
            const float fraction = static_cast<float>(i) / 16;
            const float progress =
                curve.Evaluate(curve.startTime() + (curve.endTime() - curve.startTime()) * fraction);
            const float scale = 1 / s + (s - 1 / s) * progress;
            if (!std::isfinite(scale)) __builtin_trap();
        }
    }
    return 0;
}
