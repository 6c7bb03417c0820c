// The level's sound effects: a drill hit for every stone a machine digs and a chime for every
// sale, played on the audio source of its object. The options' sound switch silences them and
// the buttons' clicks; the save file's settings keep it for the next runs.
#pragma once

#include <memory>

#include "engine/scene/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

class BaseHub;

class LevelSounds : public engine::Component {
  public:
    static void SetSoundOn(bool on);
    static bool soundOn();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Scene data: the selling area whose sales chime.
    engine::WeakRef<BaseHub> sellingArea;
    // Digging is frequent: its hits play softer than a sale.
    float drillVolume = 0.35f;

  private:
    void OnStoneMined();
    void OnSale();

    engine::AudioSource* source_ = nullptr;
    std::shared_ptr<engine::AudioClip> drillHit_;
    std::shared_ptr<engine::AudioClip> sale_;
};

}  // namespace game
