// The feel of a press button: how it pulses while nothing happens and how it answers a press and a
// release. Feels are designers' data, kept by name in assets/ui/button_feels.json and shared by
// every button that names them:
//
//     {"feels": [
//       {"name": "Default",                       // required; the feel of any button by default
//        "animStrength": 1.1, "inputAnim": true, "scaleWay": "Increase",
//        "downAnimDuration": 0.1, "downEaseType": "OutQuad",
//        "upAnimDuration": 0.1, "upEaseType": "OutQuad",
//        "loopAnim": true, "duration": 1, "interval": 1,
//        "loopCurve": [{"time": 0, "value": 0.476}, {"time": 0.5, "value": 0.738},
//                      {"time": 1, "value": 0.476, "inTangent": 0, "outTangent": 0}]},
//       {"name": "Card", "animStrength": 1.06}]}  // a field left out keeps the default below
//
// Ease names are the engine's (Linear, OutQuad, InOutBack, ...). The pulse runs from the rest
// scale ÷ animStrength to the rest scale × animStrength, and loopCurve maps the pulse's time
// fraction to progress along that way (0 = the small end, 1 = the large end); progress
// 1 / (animStrength + 1) is the rest scale itself, so a curve that starts and ends there pulses
// without a jump. A feel without loopCurve gets RestingPulse for its own strength.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "game/assets/AssetReader.h"

namespace game {

// Whether a press grows or shrinks the element.
enum class ScaleWay { Decrease = 0, Increase = 1 };

struct ButtonAnimations {
    // The data file of the game's feels, under the asset folder, and the feels the game names.
    static constexpr const char* kAssetName = "ui/button_feels.json";
    static constexpr const char* kDefaultFeel = "Default";
    static constexpr const char* kCardFeel = "Card";
    // Limits far above any designed file, so a broken one cannot build a huge set.
    static constexpr size_t kMaxFeels = 64;
    static constexpr size_t kMaxCurveKeys = 64;
    // The range a file may give animStrength: a factor far outside it turns a button into a
    // speck or a screen-filler.
    static constexpr float kMinStrength = 0.5f;
    static constexpr float kMaxStrength = 2.0f;
    // How far toward the full strength the default pulse swells at its middle.
    static constexpr float kGentleReach = 0.5f;

    float animStrength = 1.1f;  // scale factor of the press and of the pulse. [kMinStrength to kMaxStrength]
    bool inputAnim = true;      // animate press and release
    float downAnimDuration = 0.1f;  // seconds of the press animation, scaled time. [>= 0]
    ScaleWay scaleWay = ScaleWay::Increase;
    engine::Ease downEaseType = engine::Ease::OutQuad;
    float upAnimDuration = 0.1f;  // seconds of the release animation, scaled time. [>= 0]
    engine::Ease upEaseType = engine::Ease::OutQuad;
    bool loopAnim = true;  // run the idle pulse
    engine::AnimationCurve loopCurve = RestingPulse(1.1f);
    float duration = 1;  // seconds of one pulse, scaled time. [> 0]
    float interval = 1;  // seconds of rest before each pulse, scaled time. [>= 0]

    // A smooth pulse for the strength `animStrength`: from the rest scale up to `reach` of the way
    // to the full strength at the middle of the pulse, and back to rest.
    static engine::AnimationCurve RestingPulse(float animStrength, float reach = kGentleReach);

    // Feels by name.
    using Feels = std::map<std::string, std::shared_ptr<const ButtonAnimations>, std::less<>>;

    // Every feel of a parsed file; empty when refused, with the problem (file and field) in
    // reader.error(). Refused: no "feels" list or more than kMaxFeels, a feel without a name or
    // with one already listed, no "Default" feel, a number that is not finite or out of its range,
    // an unknown ease or scale way, a loopCurve of no keys or more than kMaxCurveKeys, or keys out
    // of time order.
    static Feels Read(const AssetReader& reader);
    // Reads `file`. Returns the first problem, or nothing when `feels` was filled.
    static std::optional<AssetError> Load(const std::filesystem::path& file, Feels& feels);
    // Reads kAssetName from the asset folder.
    static std::optional<AssetError> Load(Feels& feels);

    // The feel `name`; the "Default" feel, with a warning, when there is none of that name; null
    // (and an error logged) when there is neither.
    static std::shared_ptr<const ButtonAnimations> Find(const Feels& feels, std::string_view name);
};

}  // namespace game
