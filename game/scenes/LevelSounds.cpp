/*
 * Turns two game events into one-shot sounds. Awake fetches the audio source and both clips,
 * OnEnable hooks the handlers to the mining notification and the hub's selling event, and
 * OnDisable unhooks them. The on/off switch is kept in the save container and read at each event,
 * so a change counts from the next sound on.
 */
#include "game/scenes/LevelSounds.h"

#include "engine/audio/AudioClipFactory.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/economy/BaseHub.h"
#include "game/mine/StoneBlockNotifications.h"
#include "game/persistence/SaveManager.h"
#include "game/ui/GameUI.h"

namespace game {

void LevelSounds::SetSoundOn(bool on) {
    PGSDK::SaveManager::saveContainer.settings.isSoundsOn = on;
    // A switch is rare and the player expects it kept, even if the game is closed at once.
    PGSDK::SaveManager::Save(true);
    // The interface's flag follows the switch when a GameUI exists; without one the saved value
    // alone changes.
    if (GameUI* ui = GameUI::Instance()) ui->m_buttonSoundsEnabled = on;
}

bool LevelSounds::soundOn() {
    return PGSDK::SaveManager::saveContainer.settings.isSoundsOn;
}

void LevelSounds::Awake() {
    source_ = gameObject()->GetComponent<engine::AudioSource>();
    if (source_ == nullptr)
        engine::Log::Warning("[WARNING] LevelSounds has no audio source on " + name() + ".");
    drillHit_ = engine::AudioClipFactory::DrillHit();
    sale_ = engine::AudioClipFactory::Sale();
}

void LevelSounds::OnEnable() {
    StoneBlockNotifications::StoneMined().Add(engine::Delegate<void()>(this, &LevelSounds::OnStoneMined));
    // sellingArea must be set before enabling: set later, its sales stay silent until the next
    // enabling.
    if (sellingArea) sellingArea->onSelling.AddListener(engine::Delegate<void()>(this, &LevelSounds::OnSale));
}

void LevelSounds::OnDisable() {
    StoneBlockNotifications::StoneMined().Remove(engine::Delegate<void()>(this, &LevelSounds::OnStoneMined));
    if (sellingArea)
        sellingArea->onSelling.RemoveListener(engine::Delegate<void()>(this, &LevelSounds::OnSale));
}

void LevelSounds::OnStoneMined() {
    if (source_ != nullptr && soundOn()) source_->PlayOneShot(drillHit_, drillVolume);
}

void LevelSounds::OnSale() {
    if (source_ != nullptr && soundOn()) source_->PlayOneShot(sale_);
}

}  // namespace game
