/*
 * Turns a parsed file of button feels into a map keyed by name and looks feels up in it. Load
 * opens the file and hands the reader to Read, which builds one feel per list entry through
 * ReadFeel and its helpers. The helpers return no errors: they record a problem in the shared
 * reader and hand back a usable value, and Read tests ok() between steps to decide whether to go
 * on.
 */
#include "game/input/ButtonAnimations.h"

#include <array>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace game {

namespace {

using engine::Ease;

// Seconds a file may give any of a feel's animations: far beyond a designed feel, short enough
// that a slip of a few zeros is caught.
constexpr float kMaxSeconds = 600;
// The shortest pulse: a pulse of no length would restart every frame.
constexpr float kMinPulseSeconds = 0.01f;
// Curve times and values: progress far past [0, 1] would blow the element up, and tangents are
// bounded so Hermite segments stay finite.
constexpr float kMaxCurveTime = 1000;
constexpr float kMaxCurveValue = 10;
constexpr float kMaxTangent = 1000;

// The ease `key` of `feel`; `fallback` when the feel does not give one.
Ease ReadEase(const AssetReader::Field& feel, std::string_view key, Ease fallback) {
    // A missing key is no error. An unknown name is one, and the fallback returned with it only
    // lets reading continue, since Read then drops the whole set.
    if (!feel.Has(key)) return fallback;
    const AssetReader::Field field = feel[key];
    const std::string name = field.String();
    if (const auto ease = engine::EaseFromName(name)) return *ease;
    field.Fail("unknown ease '" + name + "'");
    return fallback;
}

ScaleWay ReadScaleWay(const AssetReader::Field& feel, ScaleWay fallback) {
    if (!feel.Has("scaleWay")) return fallback;
    const AssetReader::Field field = feel["scaleWay"];
    const std::string name = field.String();
    if (name == "Increase") return ScaleWay::Increase;
    if (name == "Decrease") return ScaleWay::Decrease;
    field.Fail("unknown scale way '" + name + "' (Increase or Decrease)");
    return fallback;
}

engine::AnimationCurve ReadCurve(const AssetReader::Field& list) {
    std::vector<engine::Keyframe> keys;
    const size_t count = list.size();
    // Checked before the loop, so an oversized list is refused without reading its keys.
    if (count == 0 || count > ButtonAnimations::kMaxCurveKeys) {
        list.Fail("must hold from 1 to " + std::to_string(ButtonAnimations::kMaxCurveKeys) + " keys");
        return {};
    }
    for (size_t i = 0; i < count; ++i) {
        const AssetReader::Field entry = list.At(i);
        engine::Keyframe key;
        key.time = entry["time"].Float(0, kMaxCurveTime);
        // Values outside 0 to 1 are accepted, so a curve can overshoot: at strength 1.1, progress
        // 1.5 gives 0.909 + 0.191 × 1.5, a scale of about 1.20.
        key.value = entry["value"].Float(-kMaxCurveValue, kMaxCurveValue);
        key.inTangent = entry["inTangent"].FloatOr(0, -kMaxTangent, kMaxTangent);
        key.outTangent = entry["outTangent"].FloatOr(0, -kMaxTangent, kMaxTangent);
        // Equal times pass: a second key at 0.5 is accepted, while 0.5 after 0.6 is refused.
        if (!keys.empty() && key.time < keys.back().time)
            entry["time"].Fail("must not be before the time of the key before it");
        keys.push_back(key);
    }
    return engine::AnimationCurve(std::move(keys));
}

// One feel; problems are recorded in the reader.
ButtonAnimations ReadFeel(const AssetReader::Field& feel) {
    // Starts from the struct's defaults, and each read passes the current value as its fallback,
    // so the defaults are kept in the header alone.
    ButtonAnimations a;
    a.animStrength = feel["animStrength"].FloatOr(a.animStrength, ButtonAnimations::kMinStrength,
                                                  ButtonAnimations::kMaxStrength);
    a.inputAnim = feel["inputAnim"].BoolOr(a.inputAnim);
    a.downAnimDuration = feel["downAnimDuration"].FloatOr(a.downAnimDuration, 0, kMaxSeconds);
    a.scaleWay = ReadScaleWay(feel, a.scaleWay);
    a.downEaseType = ReadEase(feel, "downEaseType", a.downEaseType);
    a.upAnimDuration = feel["upAnimDuration"].FloatOr(a.upAnimDuration, 0, kMaxSeconds);
    a.upEaseType = ReadEase(feel, "upEaseType", a.upEaseType);
    a.loopAnim = feel["loopAnim"].BoolOr(a.loopAnim);
    a.duration = feel["duration"].FloatOr(a.duration, kMinPulseSeconds, kMaxSeconds);
    a.interval = feel["interval"].FloatOr(a.interval, 0, kMaxSeconds);
    // Needs animStrength already read. The struct's default curve is made for 1.1 and rests at
    // 0.476; at strength 1.5 that progress is a scale of about 1.06, so the pulse would start with
    // a jump. The curve built here rests at 0.4 instead.
    a.loopCurve =
        feel.Has("loopCurve") ? ReadCurve(feel["loopCurve"]) : ButtonAnimations::RestingPulse(a.animStrength);
    return a;
}

}  // namespace

engine::AnimationCurve ButtonAnimations::RestingPulse(float animStrength, float reach) {
    // Progress 1 / (s + 1) lies on the rest scale: 1/s + (s - 1/s) p = 1.
    const float rest = 1.0f / (animStrength + 1.0f);
    // For strength 1.1 and reach 0.5, rest is 1 / 2.1 = 0.476 and peak is 0.476 + 0.524 × 0.5 =
    // 0.738, a scale of 1.05: halfway from rest to full strength. The zero tangents make the pulse
    // ease in and out at each key.
    const float peak = rest + (1.0f - rest) * reach;
    return engine::AnimationCurve({{0, rest, 0, 0}, {0.5f, peak, 0, 0}, {1, rest, 0, 0}});
}

ButtonAnimations::Feels ButtonAnimations::Read(const AssetReader& reader) {
    Feels feels;
    if (!reader.ok()) return feels;
    const AssetReader::Field list = reader.root()["feels"];
    const size_t count = list.size();
    if (reader.ok() && (count == 0 || count > kMaxFeels))
        list.Fail("must hold from 1 to " + std::to_string(kMaxFeels) + " feels");
    for (size_t i = 0; i < count && reader.ok(); ++i) {
        const AssetReader::Field entry = list.At(i);
        std::string name = entry["name"].String();
        // Both name checks are skipped once a problem is recorded, so an earlier failure does not
        // draw a second complaint about the name.
        if (reader.ok() && name.empty()) entry["name"].Fail("must not be empty");
        if (reader.ok() && feels.contains(name)) entry["name"].Fail("repeats the feel \"" + name + "\"");
        ButtonAnimations feel = ReadFeel(entry);
        if (reader.ok())
            feels.emplace(std::move(name), std::make_shared<const ButtonAnimations>(std::move(feel)));
    }
    if (reader.ok() && !feels.contains(kDefaultFeel))
        list.Fail(std::string("must hold a feel named \"") + kDefaultFeel + "\"");
    // All or nothing: feels read before the faulty entry are dropped too.
    if (!reader.ok()) feels.clear();
    return feels;
}

std::optional<AssetError> ButtonAnimations::Load(const std::filesystem::path& file, Feels& feels) {
    const AssetReader reader(file);
    // Read into a local map, so on failure the caller's feels stay as they were.
    Feels read = Read(reader);
    if (!reader.ok()) return reader.error();
    feels = std::move(read);
    return std::nullopt;
}

std::optional<AssetError> ButtonAnimations::Load(Feels& feels) {
    return Load(AssetPaths::Resolve(kAssetName), feels);
}

std::shared_ptr<const ButtonAnimations> ButtonAnimations::Find(const Feels& feels, std::string_view name) {
    // The map's std::less<> comparator lets a string_view be looked up without building a string.
    if (const auto found = feels.find(name); found != feels.end()) return found->second;
    if (const auto fallback = feels.find(kDefaultFeel); fallback != feels.end()) {
        engine::Log::Warning("[WARNING] ButtonAnimations: no feel \"" + std::string(name) + "\"; using \"" +
                             kDefaultFeel + "\"");
        return fallback->second;
    }
    engine::Log::Error("[ERROR] ButtonAnimations: no feel \"" + std::string(name) + "\" and no \"" +
                       kDefaultFeel + "\" either");
    return nullptr;
}

}  // namespace game
