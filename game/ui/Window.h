// A window of the interface: a branch of the root interface that the window manager opens on a
// layer, with its parameters, an open and a close animation, and a notice when it closes.
//
// A window is found by its node id, which is scene data and not its object's name. Windows are
// built inactive; opening activates the object, and closing deactivates it once its close
// animation is over. The animations run in real time, so a window opened while the game is
// paused (time scale 0) still moves.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/tween/TweenHandle.h"
#include "game/core/CallbackSet.h"
#include "game/ui/GenericDataContainer.h"
#include "game/ui/WindowModes.h"

namespace engine {
class AudioClip;
class CanvasGroup;
}  // namespace engine

namespace game {

class Window : public engine::Component {
  public:
    Window();
    ~Window() override;

    // Scene data.
    std::string m_nodeId;
    // Seconds of real time of the open and close animations, >= 0.
    float m_openDuration = 0.2f;
    float m_closeDuration = 0.15f;
    // The scale the window grows from when it opens and shrinks to when it closes.
    float m_hiddenScale = 0.85f;
    // Played through GameUI when the window opens with its sound; none plays nothing.
    std::shared_ptr<const engine::AudioClip> m_openSound;

    const std::string& nodeId() const { return m_nodeId; }

    // Called before the window opens, or again with `onRefreshed` when the window stack brings
    // back a window that is still open. The base keeps the mode and a copy of the parameters and
    // succeeds; a window that cannot show itself with the parameters given returns false and is
    // not opened.
    virtual bool Initialize(WindowOpenModes openMode, const GenericDataContainer& parameters,
                            bool onRefreshed);
    // Shows the window, with its sound and its open animation when asked. A window already open
    // is not opened again: a warning, and false.
    virtual bool Open(const std::string& sourceForAnalytics, bool playSound, bool playAnimation);
    // Hides the window (at once, or after its close animation) and raises Closed. A window that
    // is not open logs a warning and returns false.
    virtual bool Close(WindowCloseModes mode, bool animate);

    bool isOpened() const { return opened_; }
    // While its open or close animation runs.
    bool isAnimating() const;
    WindowOpenModes openMode() const { return openMode_; }
    const GenericDataContainer& parameters() const { return parameters_; }
    // The window layer it was last opened on (0 at the bottom).
    int layer() const { return layer_; }
    const std::string& lastOpenSource() const { return lastOpenSource_; }

    // The window, the mode it was closed with and whether it closed with its animation; raised
    // once per close, when the close is asked (the animation may still be running).
    CallbackSet<Window*, WindowCloseModes, bool> Closed;

    // Every window that exists, open or not, in the order they were made; the directory searches
    // them, as closed windows are inactive and no scene search sees them.
    static const std::vector<Window*>& All();

  protected:
    void OnDestroy() override;

  private:
    friend class WindowManager;
    engine::CanvasGroup* Group();
    void StopAnimation();

    bool opened_ = false;
    WindowOpenModes openMode_ = WindowOpenModes::None;
    GenericDataContainer parameters_;
    int layer_ = 0;
    std::string lastOpenSource_;
    engine::TweenHandle fade_;
    engine::TweenHandle scale_;
};

}  // namespace game
