/*
 * Keeps the master volume and the pause in two process-wide variables and pushes both to the
 * current engine's AudioSystem whenever a setter stores a value. The variables outlive an engine:
 * a system built later reads them in its constructor, so a setting made before any audio exists is
 * not lost.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

namespace engine {

namespace {
float listenerVolume = 1;
bool listenerPaused = false;

// The running engine's audio, if it has started any; a new system reads the values itself.
void ApplyToRunningSystem() {
    if (!Engine::HasCurrent()) return;
    if (AudioSystem* audio = Engine::Current().FindSystem<AudioSystem>()) audio->ApplyListener();
}
}  // namespace

float AudioListener::volume() {
    return listenerVolume;
}

void AudioListener::setVolume(float volume) {
    // std::clamp lets a NaN through, since both its comparisons come out false.
    if (std::isnan(volume)) {
        Log::Warning("[WARNING] AudioListener.volume: NaN refused; the master volume stays " +
                     std::to_string(listenerVolume));
        return;
    }
    listenerVolume = std::clamp(volume, 0.0f, 1.0f);
    ApplyToRunningSystem();
}

bool AudioListener::pause() {
    return listenerPaused;
}

void AudioListener::setPause(bool paused) {
    listenerPaused = paused;
    ApplyToRunningSystem();
}

}  // namespace engine
