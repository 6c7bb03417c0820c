// The soft background loop that plays under the level's effects: a few bars of a warm pad over a
// slow bass and a gentle plucked arpeggio, made in code like the effects, played looped on an
// audio source of its own (so muting it never silences an effect). The options window's music
// toggle switches it through SetMusicOn, which the preference store keeps: a level loaded while
// the music is off starts silent, in this run and the next.
#pragma once

#include <memory>

#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"
#include "game/core/CallbackSet.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

class LevelMusic : public engine::Component {
  public:
    static constexpr const char* kClipName = "MusicLoop";
    // Four chords of four beats at 80 beats a minute.
    static constexpr float kBeatsPerMinute = 80;
    static constexpr int kBeats = 16;
    static constexpr float kLoopSeconds = kBeats * 60.0f / kBeatsPerMinute;
    // A soft loop needs no more; half the memory of the effects' rate.
    static constexpr int kFrequency = 22050;
    // Highest absolute sample of the loop: it sits under the effects.
    static constexpr float kPeak = 0.6f;

    // The loop, the same samples every time; its end runs into its start without a seam. Null,
    // with a "[WARNING]", for a frequency outside AudioClip's limits.
    static std::shared_ptr<engine::AudioClip> MakeLoop(int frequency = kFrequency);

    // The preference holding the music toggle: 1 (or absent) on, 0 off.
    static constexpr const char* kPrefsKey = "MusicOn";
    // The music toggle: on (the default) or off for every level music, now and later.
    static void SetMusicOn(bool on);
    static bool musicOn();

    // Makes the music's own source on a child object "MusicSource" and its loop.
    void Awake() override;
    // Starts the loop from its beginning, heard or muted as the toggle says; disabling stops it.
    void OnEnable() override;
    void OnDisable() override;

    engine::AudioSource* source() const { return source_.get(); }
    // The loop this music plays; the same clip for every level of the run.
    const std::shared_ptr<const engine::AudioClip>& loop() const { return loop_; }

    // Scene data, [0, 1]: quiet under the effects.
    float volume = 0.3f;

  private:
    static CallbackSet<>& Switched();
    void ApplyToggle();

    engine::WeakRef<engine::AudioSource> source_;
    std::shared_ptr<const engine::AudioClip> loop_;
};

}  // namespace game
