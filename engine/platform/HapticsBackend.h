// What plays a haptic pulse on a device: the null backend (records them) or the SDL one (rumble).
#pragma once

#include "engine/platform/HapticPulse.h"

namespace engine {

class HapticsBackend {
  public:
    virtual ~HapticsBackend() = default;
    virtual void Play(HapticPulse pulse) = 0;
};

}  // namespace engine
