#include "game/scenes/LevelMusic.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"

namespace game {

namespace {

constexpr double kTwoPi = 2.0 * 3.14159265358979323846;

// A4 = 440 Hz; `semitones` away from it.
double Pitch(int semitones) {
    return 440.0 * std::pow(2.0, semitones / 12.0);
}

// A buffer that is a circle: whatever runs past its end carries on at its start, so a chord
// fading over the loop point or a note still ringing at the end is heard at the start of the next
// round exactly as it would have gone on, and the loop has no seam.
class LoopMix {
  public:
    LoopMix(int samples, int frequency)
        : frequency_(frequency), samples_(static_cast<size_t>(samples), 0.0) {}

    double secondsPerBeat() const { return 60.0 / LevelMusic::kBeatsPerMinute; }

    // An envelope of `length` seconds sampled at the mix's rate: `shape(t)` with t from the start.
    // Notes of one kind share one, worked out once.
    template <class Shape>
    std::vector<double> Envelope(double length, Shape shape) const {
        std::vector<double> values(static_cast<size_t>(length * frequency_));
        for (size_t n = 0; n < values.size(); ++n)
            values[n] = shape(static_cast<double>(n) / frequency_);
        return values;
    }

    // A sine at `hz` from `start`, shaped by `envelope`. The sine is a phasor turned a fixed angle
    // each sample, which spares a sine call per sample (doubles drift by far less than a 16-bit
    // step over a whole loop).
    void Tone(double start, double hz, double amplitude, const std::vector<double>& envelope) {
        const auto first = static_cast<long>(std::ceil(start * frequency_));
        const auto size = static_cast<long>(samples_.size());
        const double t0 = static_cast<double>(first) / frequency_ - start;
        double re = std::cos(kTwoPi * hz * t0), im = std::sin(kTwoPi * hz * t0);
        const double stepRe = std::cos(kTwoPi * hz / frequency_), stepIm = std::sin(kTwoPi * hz / frequency_);
        long i = (first % size + size) % size;
        for (const double gain : envelope) {
            samples_[static_cast<size_t>(i)] += amplitude * gain * im;
            const double nextRe = re * stepRe - im * stepIm;
            im = re * stepIm + im * stepRe;
            re = nextRe;
            if (++i == size) i = 0;
        }
    }

    std::vector<float> Finish(float peak) const {
        double highest = 0;
        for (double s : samples_)
            highest = std::max(highest, std::abs(s));
        const double gain = highest > 0 ? peak / highest : 0;
        std::vector<float> out(samples_.size());
        for (size_t i = 0; i < samples_.size(); ++i)
            out[i] = static_cast<float>(std::clamp(samples_[i] * gain, -1.0, 1.0));
        return out;
    }

  private:
    double frequency_;
    std::vector<double> samples_;
};

// C, A minor, F, G: semitones from A4 of the chord's root an octave below middle C's octave, and
// its third and fifth above that root.
struct Chord {
    int root;
    int third;
    int fifth;
};
constexpr Chord kChords[] = {{-21, 4, 7}, {-24, 3, 7}, {-28, 4, 7}, {-26, 4, 7}};
// Which note of the chord (0 root, 1 third, 2 fifth, 3 the root an octave up) each beat plucks.
constexpr int kArpeggio[] = {0, 1, 2, 3};

void Compose(LoopMix& mix) {
    const double beat = mix.secondsPerBeat();
    const double bar = beat * 4;
    // Each chord's pad swells in over a second before its bar and fades over a second after:
    // sine-squared into cosine-squared, so two overlapping pads always add up to one.
    const double overlap = 0.5 * beat;
    const std::vector<double> pad = mix.Envelope(bar + 2 * overlap, [bar, overlap](double t) {
        const double rise = 2 * overlap;
        if (t < rise) {
            const double up = std::sin(0.5 * 3.14159265358979323846 * t / rise);
            return up * up;
        }
        if (t > bar) {
            const double down = std::cos(0.5 * 3.14159265358979323846 * (t - bar) / rise);
            return down * down;
        }
        return 1.0;
    });
    // A pluck: a quick rise, a soft decay, and a last fade so the tail ends on silence.
    const double ring = 1.5 * beat;
    const std::vector<double> pluck = mix.Envelope(ring, [ring](double t) {
        const double rise = std::min(1.0, t / 0.008);
        const double tail = std::min(1.0, (ring - t) / 0.05);
        return rise * std::max(0.0, tail) * std::exp(-t / 0.28);
    });
    for (size_t c = 0; c < std::size(kChords); ++c) {
        const Chord& chord = kChords[c];
        const double start = static_cast<double>(c) * bar - overlap;
        const int pads[] = {chord.root + 12, chord.root + 12 + chord.third, chord.root + 12 + chord.fifth};
        for (const int note : pads) {
            // Two voices a little apart in pitch beat slowly against each other: a warm, moving pad.
            mix.Tone(start, Pitch(note) * 0.998, 0.16, pad);
            mix.Tone(start, Pitch(note) * 1.002, 0.16, pad);
        }
        mix.Tone(start, Pitch(chord.root), 0.30, pad);
        const int arpeggio[] = {chord.root + 24, chord.root + 24 + chord.third, chord.root + 24 + chord.fifth,
                                chord.root + 36};
        for (int b = 0; b < 4; ++b) {
            const double at = static_cast<double>(c) * bar + b * beat;
            const double hz = Pitch(arpeggio[kArpeggio[b]]);
            mix.Tone(at, hz, 0.22, pluck);
            mix.Tone(at, hz * 2, 0.05, pluck);
        }
    }
}

}  // namespace

std::shared_ptr<engine::AudioClip> LevelMusic::MakeLoop(int frequency) {
    const int samples = static_cast<int>(std::lround(kLoopSeconds * static_cast<float>(frequency)));
    std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::Create(kClipName, samples, 1, frequency);
    if (!clip) return nullptr;
    LoopMix mix(samples, frequency);
    Compose(mix);
    const std::vector<float> made = mix.Finish(kPeak);
    clip->SetData(std::span<const float>(made));
    return clip;
}

CallbackSet<>& LevelMusic::Switched() {
    static auto* switched = new CallbackSet<>;
    return *switched;
}

void LevelMusic::SetMusicOn(bool on) {
    engine::PlayerPrefs::SetInt(kPrefsKey, on ? 1 : 0);
    Switched().Invoke();
}

bool LevelMusic::musicOn() {
    return engine::PlayerPrefs::GetInt(kPrefsKey, 1) != 0;
}

void LevelMusic::Awake() {
    engine::GameObject* holder = engine::GameObject::Create("MusicSource", transform());
    auto* source = holder->AddComponent<engine::AudioSource>();
    // The source itself starts the loop again whenever the music's object comes back.
    source->setPlayOnAwake(true);
    source->setLoop(true);
    source_ = source;
    // Made once for the run: every level plays the same loop, and making it costs a level load
    // some milliseconds.
    static const auto* shared = new std::shared_ptr<const engine::AudioClip>(MakeLoop());
    loop_ = *shared;
    source->setClip(loop_);
}

void LevelMusic::OnEnable() {
    Switched().Add(engine::Delegate<void()>(this, &LevelMusic::ApplyToggle));
    if (!source_) return;
    source_->setVolume(volume);
    ApplyToggle();
    if (source_->isActiveAndEnabled() && !source_->isPlaying()) source_->Play();
}

void LevelMusic::OnDisable() {
    Switched().Remove(engine::Delegate<void()>(this, &LevelMusic::ApplyToggle));
    if (source_) source_->Stop();
}

void LevelMusic::ApplyToggle() {
    if (source_) source_->setMute(!musicOn());
}

}  // namespace game
