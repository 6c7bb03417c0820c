/*
 * Turns the JSON of an animation clip into an engine clip, checking the values as they come in.
 * Load resolves a name to a path, opens a reader on it and hands that to Read, which fills the
 * clip in the order name, loop, tracks, length, events, because later checks need what earlier
 * steps set. Errors are not passed from step to step: the reader keeps the first one and gives
 * neutral values afterwards, so Read tests reader.ok() before it relies on a value.
 */
#include "game/assets/AnimationClipReader.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace game {

namespace {

// Values a clip may key: wide enough for any pose or colour, narrow enough that blending sums
// stay finite.
constexpr float kMaxValue = 1e6f;

}  // namespace

// Returns null exactly when the reader has failed, before the call or during it, so a caller that
// gets null finds the problem in reader.error().
std::shared_ptr<engine::AnimationClip> AnimationClipReader::Read(const AssetReader& reader) {
    using engine::AnimationClip;
    if (!reader.ok()) return nullptr;
    const auto root = reader.root();
    const std::string name = root["name"].String();
    if (reader.ok() && name.empty()) root["name"].Fail("must not be empty");
    auto clip = std::make_shared<AnimationClip>(name);
    clip->setLoop(root["loop"].BoolOr(false));

    const auto tracks = root["tracks"];
    const size_t trackCount = tracks.size();
    if (reader.ok() && (trackCount == 0 || trackCount > kMaxTracks))
        tracks.Fail("must hold from 1 to " + std::to_string(kMaxTracks) + " tracks");
    for (size_t t = 0; t < trackCount && reader.ok(); ++t) {
        const auto field = tracks.At(t);
        engine::AnimTrack track;
        track.path = field["path"].StringOr("");
        const std::string propertyName = field["property"].String();
        const auto property = engine::AnimPropertyByName(propertyName);
        if (reader.ok() && !property) {
            field["property"].Fail(
                "unknown property '" + propertyName +
                "' (position.x/y/z, rotation.x/y/z, scale.x/y/z, color.r/g/b/a or opacity)");
        }
        // Past this line the optional holds a value: a missing property has failed in the reader,
        // an unknown one just above.
        if (!reader.ok()) break;
        track.property = *property;
        // Looks tracks up in the clip by their number in the file, which relies on a refused track
        // ending the outer loop, so that those before t were all added.
        for (size_t other = 0; other < t; ++other) {
            const auto& known = clip->tracks()[other];
            if (known.path == track.path && known.property == track.property)
                field.Fail("animates " + propertyName + " of '" + track.path + "' again (tracks[" +
                           std::to_string(other) + "] does)");
        }
        const auto keys = field["keys"];
        const size_t keyCount = keys.size();
        if (reader.ok() && (keyCount == 0 || keyCount > AnimationClip::kMaxKeys))
            keys.Fail("must hold from 1 to " + std::to_string(AnimationClip::kMaxKeys) + " keys");
        for (size_t k = 0; k < keyCount && reader.ok(); ++k) {
            const auto keyField = keys.At(k);
            engine::AnimKey key;
            key.time = keyField["time"].Float(0, AnimationClip::kMaxLength);
            key.value = keyField["value"].Float(-kMaxValue, kMaxValue);
            const std::string easeName = keyField["ease"].StringOr("Linear");
            const auto ease = engine::EaseFromName(easeName);
            if (reader.ok() && !ease) keyField["ease"].Fail("unknown ease '" + easeName + "'");
            // Equal times pass: keys at 0, 0.35 and 0.35 are accepted, while 0.35 followed by 0.2
            // is refused.
            if (reader.ok() && !track.keys.empty() && key.time < track.keys.back().time)
                keyField["time"].Fail("must not be before the time of the key before it");
            if (!reader.ok()) break;
            key.ease = *ease;
            track.keys.push_back(key);
        }
        // A repeated track stops here too: once it has failed, keys.size() gives 0 and the key
        // loop is skipped.
        if (!reader.ok()) break;
        if (!clip->AddTrack(std::move(track))) field.Fail("was refused by the clip");
    }
    if (!reader.ok()) return nullptr;

    // The length has to be settled before the loop check and the events below, which both compare
    // against it.
    if (root.Has("length")) {
        const auto lengthField = root["length"];
        const float length = lengthField.Float(0, AnimationClip::kMaxLength);
        if (reader.ok()) clip->SetLength(length);
    }
    if (reader.ok() && clip->loop() && clip->length() <= 0)
        root["loop"].Fail("a clip of length 0 cannot loop");

    if (root.Has("events") && reader.ok()) {
        const auto events = root["events"];
        const size_t eventCount = events.size();
        // An empty list is accepted here, unlike for tracks and keys.
        if (reader.ok() && eventCount > kMaxEvents)
            events.Fail("must hold at most " + std::to_string(kMaxEvents) + " events");
        for (size_t e = 0; e < eventCount && reader.ok(); ++e) {
            const auto field = events.At(e);
            const float time = field["time"].Float(0, AnimationClip::kMaxLength);
            const std::string eventName = field["name"].String();
            if (reader.ok() && eventName.empty()) field["name"].Fail("must not be empty");
            // The end itself is allowed: in a clip of length 0.35, an event at 0.35 passes and one
            // at 0.5 is refused.
            if (reader.ok() && time > clip->length())
                field["time"].Fail("must be within the clip's length (" + std::to_string(clip->length()) +
                                   " s)");
            if (reader.ok()) clip->AddEvent(time, eventName);
        }
    }
    return reader.ok() ? clip : nullptr;
}

std::shared_ptr<engine::AnimationClip> AnimationClipReader::Load(std::string_view name, AssetError* error) {
    const std::filesystem::path path = AssetPaths::Resolve(name);
    std::shared_ptr<engine::AnimationClip> clip;
    AssetError problem;
    if (path.empty()) {
        problem = AssetError{std::string(name), "(file)", "is not a plain name inside the asset folder"};
    } else {
        const AssetReader reader(path);
        clip = Read(reader);
        // Copied out because the reader, which owns the error, is destroyed at the end of this
        // block.
        if (clip == nullptr) problem = reader.error();
    }
    if (clip != nullptr) return clip;
    engine::Log::Error("[ERROR] " + problem.ToString());
    if (error != nullptr) *error = problem;
    return nullptr;
}

}  // namespace game
