// Haptic pulses for the game: light, medium, heavy and success impulses through the platform's
// haptics, at most one per 0.2 s of real time. It pulses by itself on every stone a machine drills
// (medium) and every level-end coin that lands (light).
#pragma once

#include "engine/core/WeakRef.h"
#include "engine/platform/HapticPulse.h"
#include "game/core/Singleton.h"

namespace game {

class HapticHandler : public Singleton<HapticHandler> {
  public:
    // Unscaled seconds a pulse waits after the handler's creation and after the last pulse played.
    static constexpr float kGuardSeconds = 0.2f;

    // Unscaled seconds since creation or since the last pulse played.
    float timeSinceLastHaptic = 0;

    void Light() { Play(engine::HapticPulse::Light); }
    void Medium() { Play(engine::HapticPulse::Medium); }
    void Heavy() { Play(engine::HapticPulse::Heavy); }
    void Success() { Play(engine::HapticPulse::Success); }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

  private:
    void Play(engine::HapticPulse pulse);
    // The one handler that hears the notifications, so a second one never doubles a pulse.
    inline static engine::WeakRef<HapticHandler> listener_;
    bool listening_ = false;
};

}  // namespace game
