// Haptic feedback for game code: one call per pulse, whatever the device. The null backend is in
// place until the platform installs a real one, so tests and headless runs need nothing.
#pragma once

#include <memory>

#include "engine/platform/HapticPulse.h"
#include "engine/platform/HapticsBackend.h"

namespace engine {

class Haptics {
  public:
    static void Play(HapticPulse pulse);
    static void Light() { Play(HapticPulse::Light); }
    static void Medium() { Play(HapticPulse::Medium); }
    static void Heavy() { Play(HapticPulse::Heavy); }
    static void Success() { Play(HapticPulse::Success); }
    static void Selection() { Play(HapticPulse::Selection); }
    static void Warning() { Play(HapticPulse::Warning); }
    static void Failure() { Play(HapticPulse::Failure); }

    // Null puts a fresh null backend back.
    static void SetBackend(std::unique_ptr<HapticsBackend> backend);
    static HapticsBackend& backend();
};

}  // namespace engine
