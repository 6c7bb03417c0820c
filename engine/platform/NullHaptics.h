// The haptics backend of tests and desktops without a rumble device: it plays nothing and keeps
// the pulses asked for, in order.
#pragma once

#include <vector>

#include "engine/platform/HapticsBackend.h"

namespace engine {

class NullHaptics final : public HapticsBackend {
  public:
    void Play(HapticPulse pulse) override { played_.push_back(pulse); }
    const std::vector<HapticPulse>& played() const { return played_; }
    void Clear() { played_.clear(); }

  private:
    std::vector<HapticPulse> played_;
};

}  // namespace engine
