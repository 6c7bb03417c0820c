// What the player hears overall: the master volume (the settings screen's sound switch sets it
// to 0 or 1) and a pause that holds every sound. Process-wide, like the device it stands for.
#pragma once

namespace engine {

class AudioListener {
  public:
    AudioListener() = delete;

    // Master volume, [0, 1] (default 1): values outside are clamped, a NaN is refused with a
    // "[WARNING]" and the volume stays. Applies to the sounds already playing too.
    static float volume();
    static void setVolume(float volume);

    // While paused every sound holds where it is, and sounds started meanwhile wait, held, for
    // the resume.
    static bool pause();
    static void setPause(bool paused);
};

}  // namespace engine
