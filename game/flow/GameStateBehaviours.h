// The game's state behaviours: the menu, play, shop, win and lose states show and hide the
// interface's layers, switch the back button, open the shop and end-of-game windows and, from
// the end windows' buttons, change the level through the game controller.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/WeakRef.h"
#include "game/flow/BasicStateBehaviour.h"
#include "game/ui/UITouchAreaListener.h"
#include "game/ui/WindowModes.h"

namespace game {

class IntScriptableData;
class LevelCollection;
class LevelInfo;
class State;
class StateBehaviourRegistry;
class Window;

// What the behaviours made from a machine's data file are given: the states they switch to, by
// name in that machine (none when it has no such state), the catalogue and the values.
struct GameStateBehaviourSettings {
    std::string menuNextState = "InGame";
    std::string shopReturnState = "Menu";
    std::shared_ptr<LevelCollection> allLevels;
    // The menu notes the loaded level's position here; a win writes the next one's here.
    std::shared_ptr<IntScriptableData> menuLevelIndex;
    std::shared_ptr<IntScriptableData> currentLevel;
};

// Adds the five behaviours to `registry` under their class names, so a machine's data file can
// list them.
void RegisterGameStateBehaviours(StateBehaviourRegistry& registry, GameStateBehaviourSettings settings = {});

class InGameStateBehaviour : public BasicStateBehaviour {
  public:
    void OnEnterState(const State& parentState) override;
    void OnExitState(const State& parentState) override;
};

class MenuStateBehaviour : public BasicStateBehaviour {
  public:
    std::shared_ptr<State> m_nextState;
    std::shared_ptr<IntScriptableData> m_currentLevelIndex;
    std::shared_ptr<LevelCollection> m_allLevels;

    void OnEnterState(const State& parentState) override;
    void OnExitState(const State& parentState) override;

    // A touch reported by a touch area: a press on "MenuTouchArea" starts play; anything else is
    // ignored.
    enum class TouchEvent { PointerDown, PointerUp, Tapped };
    void AreaTouched(std::string_view nodeId, TouchEvent eventType);

  private:
    void MenuAreaPressed();
    // The touch area listened to while the menu is shown.
    engine::WeakRef<UITouchAreaListener> touchArea_;
};

class ShopStateBehaviour : public BasicStateBehaviour {
  public:
    std::shared_ptr<State> m_mainMenuState;

    void OnEnterState(const State& parentState) override;
    void OnExitState(const State& parentState) override;

    Window* shopWindow() const { return m_shopWindow.get(); }

  private:
    void ShopWindowClosed(Window* window, WindowCloseModes mode, bool animated);

    engine::WeakRef<Window> m_shopWindow;
    bool m_manuallyClosed = false;
};

class WinStateBehaviour : public BasicStateBehaviour {
  public:
    std::shared_ptr<LevelCollection> m_allLevels;
    std::shared_ptr<IntScriptableData> m_currentLevelScriptableData;

    void OnEnterState(const State& parentState) override;
    void OnExitState(const State& parentState) override;

    // The win window's button: the next level of the catalogue, the first after the last.
    void WinCallback() const;

    Window* endGameWindow() const { return m_endGameWindow.get(); }

  private:
    static void LoadNextLevel(const LevelCollection* allLevels);

    engine::WeakRef<Window> m_endGameWindow;
};

class LoseStateBehaviour : public BasicStateBehaviour {
  public:
    void OnEnterState(const State& parentState) override;
    void OnExitState(const State& parentState) override;

    // The lose window's button: the same level again.
    static void LoseCallback();

    Window* endGameWindow() const { return m_endGameWindow.get(); }

  private:
    engine::WeakRef<Window> m_endGameWindow;
};

}  // namespace game
