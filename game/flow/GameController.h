// The top of the game's screen flow: the one place that changes the scene level (every window
// closed, the machine idle, the load started), opens the shop and the options, and puts a newly
// loaded scene's state machine in its menu state.
#pragma once

#include <memory>
#include <string>

#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"
#include "game/core/CallbackSet.h"
#include "game/flow/ISceneInitializator.h"
#include "game/ui/WindowModes.h"

namespace game {

class State;
class StateMachineDescription;
class Window;

class GameController : public engine::Component, public ISceneInitializator {
  public:
    // The first controller made that still lives; a second one does not replace it.
    GameController();
    ~GameController() override;
    static GameController* Instance() { return instance_.get(); }

    // Scene data.
    std::shared_ptr<StateMachineDescription> m_stateMachineDescription;
    std::shared_ptr<State> m_idleState;
    std::shared_ptr<State> m_menuState;
    std::shared_ptr<State> m_shopState;
    // The options as last chosen; kept only as long as the controller, so the scene sets them
    // from where the game keeps the switches.
    bool m_dummySoundState = true;
    bool m_dummyMusicState = true;
    // Raised after the player flipped the options' sound or music switch, with its new state: the
    // scene connects the game's effects and music to them.
    CallbackSet<bool> SoundSwitched;
    CallbackSet<bool> MusicSwitched;

    // Closes every window without animation, puts the machine in its idle state and starts
    // loading `levelToLoad` with the loading manager's default settings. An absent level is
    // refused with an error before anything changes, as the game would stay idle with no load to
    // leave it. Returns whether the load started.
    bool ChangeLevel(std::shared_ptr<LevelInfo> levelToLoad);
    // Raised by ChangeLevel with the level asked for, before its load starts.
    CallbackSet<const std::shared_ptr<LevelInfo>&> LevelChangeRequested;

    // `source` names the caller for the analytics; it changes nothing.
    void OpenShop(const std::string& source);
    // Opens the options window with the last chosen options and pauses the game until it closes.
    void OpenOptions(const std::string& source);

    engine::Routine InitializeBeforeLoadingEnds(LoadingProgress& loadingProgress,
                                                LoadingSettings& loadingSettings,
                                                std::shared_ptr<LevelInfo> levelInfo) override;
    engine::GameObject* SceneObject() const override { return gameObject(); }

  protected:
    void OnDestroy() override;

  private:
    void OptionsClosed(Window* window, WindowCloseModes mode, bool animated);
    void SoundStateChanged(bool on);
    void MusicStateChanged(bool on);

    // The options window it listens to, so a controller going away stops listening.
    engine::WeakRef<Window> optionsWindow_;
    inline static engine::WeakRef<GameController> instance_;
};

}  // namespace game
