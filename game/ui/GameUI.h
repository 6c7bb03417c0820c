// The root of the interface: its named nodes (the layers and panels the game shows and hides by
// name), the window layers, and the hooks every button goes through for its sound and for the
// click analytics. The game's services listen to the hooks; the interface does not know them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"
#include "game/core/CallbackSet.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class GameUI : public engine::Component {
  public:
    GameUI();
    ~GameUI() override;

    // The first root interface made that still lives; a second one does not replace it. Null when
    // there is none: the interface is not available.
    static GameUI* Instance();

    // Puts the window manager on this object, so that the open windows and the stack are kept as
    // long as the interface that shows them, wherever it lives.
    void Awake() override;

    // Scene data: where button sounds play (none: the sound is only announced), and whether they
    // play at all.
    engine::WeakRef<engine::AudioSource> m_buttonAudioSource;
    bool m_buttonSoundsEnabled = true;

    // Named nodes. A registered name is found even while its node is inactive; an unregistered
    // one is searched among the descendants by object name. Registering a name again replaces it.
    void RegisterNode(const std::string& name, engine::GameObject* node);
    engine::GameObject* GetNode(std::string_view name) const;
    // Activates or deactivates the named node; false when there is none.
    bool SetNodeActive(std::string_view name, bool active);

    // The window layers, bottom first; each is a full-screen child of this object named
    // "WindowLayer" + its index, also registered as a node, and a canvas of its own drawn from
    // kWindowLayersSortingOrder up, so an open window covers every overlay the scene draws on a
    // canvas of its own (the tutorial's hand and prompts) as well as the interface. Building
    // again keeps the layers already there and adds the missing ones.
    static constexpr int kWindowLayersSortingOrder = 100;
    void BuildWindowLayers(int count);
    int windowLayerCount() const { return static_cast<int>(layers_.size()); }
    engine::Transform* WindowLayer(int index) const;
    // Moves the window layers after every other child, in their order, so that windows draw and
    // take the pointer over the panels added to the interface after the layers were built.
    void KeepWindowLayersOnTop();

    // Plays a button's clip (once, through m_buttonAudioSource) and announces it.
    void PlayButtonSound(const std::shared_ptr<const engine::AudioClip>& clip);
    // Announces a click for the analytics: the button's id, its window's node id and its object's
    // name.
    void SendButtonClickedAnalytics(const std::string& buttonAnalyticsId, const std::string& parentWindowId,
                                    const std::string& gameObjectName);

    CallbackSet<const std::shared_ptr<const engine::AudioClip>&> ButtonSoundPlayed;
    CallbackSet<const std::string&, const std::string&, const std::string&> ButtonClicked;
    // A window's node id and the source it was opened from.
    CallbackSet<const std::string&, const std::string&> WindowOpened;

  private:
    std::vector<std::pair<std::string, engine::WeakRef<engine::GameObject>>> nodes_;
    std::vector<engine::WeakRef<engine::Transform>> layers_;
};

}  // namespace game
