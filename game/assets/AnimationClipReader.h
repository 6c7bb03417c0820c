// Reading animation clip files (assets/anim/*.json) into the engine's clips.
//
//     {
//       "name": "pop",                      // what players and animators call it
//       "loop": false,                      // optional, false by default
//       "length": 0.35,                     // optional seconds; the latest key's time by default
//       "tracks": [
//         {"path": "", "property": "scale.x",   // path: child names below the animated object
//          "keys": [{"time": 0, "value": 1, "ease": "OutBack"}, {"time": 0.35, "value": 1}]}
//       ],
//       "events": [{"time": 0.35, "name": "popped"}]   // optional
//     }
//
// Properties: position.x/y/z (local units), rotation.x/y/z (degrees), scale.x/y/z, color.r/g/b/a
// and opacity ([0, 1]). Ease names are the engine's (Linear, OutQuad, InOutBack, ...), Linear
// when absent; a key's ease shapes the way to the next key. A file is refused, with its name and
// the field, when it has no tracks, a track without keys, keys out of time order, an unknown
// property or ease, a number that is not finite or out of range, one property of one object
// animated twice, an event past the clip's end, or a looping clip of length 0.
#pragma once

#include <memory>
#include <string_view>

#include "engine/anim/AnimationClip.h"
#include "game/assets/AssetReader.h"

namespace game {

class AnimationClipReader {
  public:
    // Limits far above any designed clip, so a broken file cannot build a huge one.
    static constexpr size_t kMaxTracks = 64;
    static constexpr size_t kMaxEvents = 256;

    // The clip in a parsed file; null when refused, with the problem in reader.error().
    static std::shared_ptr<engine::AnimationClip> Read(const AssetReader& reader);
    // Reads the file `name` under the asset folder ("anim/pop.json"). When refused, logs
    // "[ERROR] <file>: <field>: <problem>", stores the problem in `error` when given and
    // returns null.
    static std::shared_ptr<engine::AnimationClip> Load(std::string_view name, AssetError* error = nullptr);
};

}  // namespace game
