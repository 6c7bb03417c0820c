// Feeds arbitrary bytes to the clip-file reader: it must never crash, must either build a clip or
// name a problem, and a clip it builds must sample to finite values and play through its events
// in bounded work.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/anim/Playhead.h"
#include "game/assets/AnimationClipReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const game::AssetReader reader =
        game::AssetReader::FromText("fuzz.json", std::string_view(reinterpret_cast<const char*>(data), size));
    const auto clip = game::AnimationClipReader::Read(reader);
    if (clip == nullptr) {
        if (reader.ok() || reader.error().message.empty()) __builtin_trap();
        return 0;
    }
    if (!reader.ok()) __builtin_trap();
    const float length = clip->length();
    if (!std::isfinite(length) || length < 0) __builtin_trap();
    for (const auto& track : clip->tracks()) {
        if (track.keys.empty()) __builtin_trap();
        for (int i = 0; i <= 8; ++i) {
            const float value = track.Sample(length * static_cast<float>(i) / 8.0f);
            if (!std::isfinite(value)) __builtin_trap();
        }
    }
    engine::Playhead head(clip.get(), clip->loop());
    std::vector<const engine::AnimEvent*> passed;
    for (int frame = 0; frame < 8; ++frame)
        head.Advance(length / 3.0f + 0.01f, passed);
    if (passed.size() > clip->events().size() * (8 * (engine::Playhead::kMaxPassesPerStep + 2)))
        __builtin_trap();
    return 0;
}
