// The options window: the sound and music switches, each shown by an on and an off image, and
// the actions the opener wants run when the player flips one.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/WeakRef.h"
#include "game/ui/Window.h"

namespace engine {
class AudioClip;
class GameObject;
class Toggle;
}  // namespace engine

namespace game {

class OptionsWindow : public Window {
  public:
    static constexpr const char* SOUND_STATE_KEY = "SoundState";
    static constexpr const char* MUSIC_STATE_KEY = "MusicState";
    static constexpr const char* SOUND_STATE_CHANGED_CALLBACK = "SoundChangedCallback";
    static constexpr const char* MUSIC_STATE_CHANGED_CALLBACK = "MusicChangedCallbacks";
    // The type the two actions are passed as.
    using StateChangedCallback = std::function<void(bool)>;

    // Scene data.
    engine::WeakRef<engine::Toggle> m_soundToggle;
    engine::WeakRef<engine::Toggle> m_musicToggle;
    engine::WeakRef<engine::GameObject> m_soundOnImage;
    engine::WeakRef<engine::GameObject> m_soundOffImage;
    engine::WeakRef<engine::GameObject> m_musicOnImage;
    engine::WeakRef<engine::GameObject> m_musicOffImage;
    std::shared_ptr<const engine::AudioClip> m_toggleClickedSound;

    // Needs both states and both actions; refuses to open, silently, at the first one missing.
    bool Initialize(WindowOpenModes openMode, const GenericDataContainer& parameters,
                    bool onRefreshed) override;

    void SoundToggleChanged(bool on);
    void MusicToggleChanged(bool on);

  protected:
    void OnDestroy() override;

  private:
    // The switches are given after the window is made, so it starts listening on its first
    // opening (and never twice).
    void ListenToToggles();
    void StopListening();
    void RefreshImages();
    void ToggleClicked(const engine::Toggle* toggle, const char* analyticsId);

    StateChangedCallback m_soundStateChangedCallback;
    StateChangedCallback m_musicStateChangedCallback;
};

}  // namespace game
