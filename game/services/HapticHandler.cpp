#include "game/services/HapticHandler.h"

#include "engine/core/Time.h"
#include "engine/platform/Haptics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "game/machines/MinionNotifications.h"
#include "game/progression/ProgressionNotifications.h"

namespace game {

void HapticHandler::Awake() {
    if (listener_.get() == nullptr) {
        listener_ = this;
        engine::DontDestroyOnLoad(gameObject());
    }
}

void HapticHandler::OnEnable() {
    if (listener_.get() != this) return;
    MinionNotifications::StoneDrilled().Add({this, &HapticHandler::Medium});
    ProgressionNotifications::CoinLanded().Add({this, &HapticHandler::Light});
    listening_ = true;
}

void HapticHandler::OnDisable() {
    if (!listening_) return;
    MinionNotifications::StoneDrilled().Remove({this, &HapticHandler::Medium});
    ProgressionNotifications::CoinLanded().Remove({this, &HapticHandler::Light});
    listening_ = false;
}

void HapticHandler::Update() {
    timeSinceLastHaptic += engine::Time::unscaledDeltaTime();
}

void HapticHandler::Play(engine::HapticPulse pulse) {
    if (timeSinceLastHaptic < kGuardSeconds) return;
    engine::Haptics::Play(pulse);
    // The guard restarts with every pulse played: without it, a crowd drilling dozens of stones a
    // second would buzz without a pause from the first 0.2 s on.
    timeSinceLastHaptic = 0;
}

}  // namespace game
