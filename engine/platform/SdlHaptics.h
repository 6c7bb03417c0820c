// Haptics through SDL: the rumble of the first game controller that has one, else of the first
// haptic device that can rumble. With neither, pulses are dropped.
#pragma once

#include "engine/platform/HapticsBackend.h"

struct _SDL_GameController;
struct _SDL_Haptic;

namespace engine {

class SdlHaptics final : public HapticsBackend {
  public:
    SdlHaptics();
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    void Play(HapticPulse pulse) override;
    // Whether a device was found that can play the pulses.
    bool hasDevice() const { return controller_ != nullptr || haptic_ != nullptr; }

    // How strong (0 to 1) and how long (milliseconds) each pulse rumbles.
    struct Rumble {
        float strength;
        int milliseconds;
    };
    static Rumble RumbleFor(HapticPulse pulse);

  private:
    _SDL_GameController* controller_ = nullptr;
    _SDL_Haptic* haptic_ = nullptr;
    bool started_ = false;
};

}  // namespace engine
