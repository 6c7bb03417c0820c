/*
 * Shows the sound and music states the opener passes and reports each flip back to it. Initialize
 * reads the parameters, attaches the listeners and sets the switches. A flip then updates the
 * images, runs the opener's action and asks GameUI for the click sound and the analytics. The
 * listeners stay attached until OnDestroy.
 */
#include "game/ui/OptionsWindow.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Toggle.h"
#include "game/ui/GameUI.h"

namespace game {

bool OptionsWindow::Initialize(WindowOpenModes openMode, const GenericDataContainer& parameters,
                               bool onRefreshed) {
    if (!Window::Initialize(openMode, parameters, onRefreshed)) return false;
    // Read into locals first, so that a refused opening leaves the actions of the previous one in
    // place.
    bool soundState = false;
    bool musicState = false;
    StateChangedCallback soundChanged;
    StateChangedCallback musicChanged;
    if (!parameters.GetValue(SOUND_STATE_KEY, soundState)) return false;
    if (!parameters.GetValue(MUSIC_STATE_KEY, musicState)) return false;
    if (!parameters.GetValue(SOUND_STATE_CHANGED_CALLBACK, soundChanged)) return false;
    if (!parameters.GetValue(MUSIC_STATE_CHANGED_CALLBACK, musicChanged)) return false;
    m_soundStateChangedCallback = std::move(soundChanged);
    m_musicStateChangedCallback = std::move(musicChanged);
    ListenToToggles();
    // The listeners are already attached here: a notifying change would run the opener's action
    // and the click sound as if the player had flipped the switch.
    if (engine::Toggle* toggle = m_soundToggle.get()) toggle->SetIsOnWithoutNotify(soundState);
    if (engine::Toggle* toggle = m_musicToggle.get()) toggle->SetIsOnWithoutNotify(musicState);
    RefreshImages();
    return true;
}

void OptionsWindow::ListenToToggles() {
    // Removing first keeps a reopened window at one listener per switch; with two, a single flip
    // would run the action twice.
    StopListening();
    if (engine::Toggle* toggle = m_soundToggle.get())
        toggle->onValueChanged().AddListener({this, &OptionsWindow::SoundToggleChanged});
    if (engine::Toggle* toggle = m_musicToggle.get())
        toggle->onValueChanged().AddListener({this, &OptionsWindow::MusicToggleChanged});
}

void OptionsWindow::StopListening() {
    if (engine::Toggle* toggle = m_soundToggle.get())
        toggle->onValueChanged().RemoveListener({this, &OptionsWindow::SoundToggleChanged});
    if (engine::Toggle* toggle = m_musicToggle.get())
        toggle->onValueChanged().RemoveListener({this, &OptionsWindow::MusicToggleChanged});
}

void OptionsWindow::OnDestroy() {
    // The listeners point at this window, so they must be gone before it is, in case a switch
    // outlives it.
    StopListening();
    Window::OnDestroy();
}

void OptionsWindow::RefreshImages() {
    auto show = [](const engine::WeakRef<engine::GameObject>& image, bool visible) {
        if (engine::GameObject* object = image.get()) object->SetActive(visible);
    };
    const engine::Toggle* sound = m_soundToggle.get();
    const engine::Toggle* music = m_musicToggle.get();
    // The images follow the switch itself, not the state passed in, so without a switch its two
    // images stay as they are.
    if (sound != nullptr) {
        show(m_soundOnImage, sound->isOn());
        show(m_soundOffImage, !sound->isOn());
    }
    if (music != nullptr) {
        show(m_musicOnImage, music->isOn());
        show(m_musicOffImage, !music->isOn());
    }
}

void OptionsWindow::SoundToggleChanged(bool on) {
    RefreshImages();
    // The opener hears of the new state before the click sound is requested.
    if (m_soundStateChangedCallback) m_soundStateChangedCallback(on);
    ToggleClicked(m_soundToggle.get(), "SoundToggle");
}

void OptionsWindow::MusicToggleChanged(bool on) {
    RefreshImages();
    if (m_musicStateChangedCallback) m_musicStateChangedCallback(on);
    ToggleClicked(m_musicToggle.get(), "MusicToggle");
}

void OptionsWindow::ToggleClicked(const engine::Toggle* toggle, const char* analyticsId) {
    GameUI* ui = GameUI::Instance();
    // Without a root interface there is no sound and no analytics, but the opener's action has
    // already run.
    if (ui == nullptr) return;
    ui->PlayButtonSound(m_toggleClickedSound);
    ui->SendButtonClickedAnalytics(analyticsId, nodeId(),
                                   toggle != nullptr ? toggle->gameObject()->name() : "");
}

}  // namespace game
