#include "game/scenes/LevelSounds.h"

#include "engine/audio/AudioClipFactory.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/economy/BaseHub.h"
#include "game/mine/StoneBlockNotifications.h"

namespace game {

void LevelSounds::Awake() {
    source_ = gameObject()->GetComponent<engine::AudioSource>();
    if (source_ == nullptr)
        engine::Log::Warning("[WARNING] LevelSounds has no audio source on " + name() + ".");
    drillHit_ = engine::AudioClipFactory::DrillHit();
    sale_ = engine::AudioClipFactory::Sale();
}

void LevelSounds::OnEnable() {
    StoneBlockNotifications::StoneMined().Add(engine::Delegate<void()>(this, &LevelSounds::OnStoneMined));
    if (sellingArea) sellingArea->onSelling.AddListener(engine::Delegate<void()>(this, &LevelSounds::OnSale));
}

void LevelSounds::OnDisable() {
    StoneBlockNotifications::StoneMined().Remove(engine::Delegate<void()>(this, &LevelSounds::OnStoneMined));
    if (sellingArea)
        sellingArea->onSelling.RemoveListener(engine::Delegate<void()>(this, &LevelSounds::OnSale));
}

void LevelSounds::OnStoneMined() {
    if (source_ != nullptr) source_->PlayOneShot(drillHit_, drillVolume);
}

void LevelSounds::OnSale() {
    if (source_ != nullptr) source_->PlayOneShot(sale_);
}

}  // namespace game
