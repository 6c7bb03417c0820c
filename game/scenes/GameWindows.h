// The level's windows: the chapter's end ("WinScreen", "LoseScreen"), the paint shop
// ("ShopWindow"), the sound and music switches ("OptionsWindow") and the question the back button
// asks before leaving ("YesNoWindow"). Each is a dim full-screen backdrop that takes every tap
// the window's own controls do not, so nothing under an open window is pressed, with a white
// rounded panel, its title and its buttons, which have the game's press feel and click sound.
//
// The windows are built closed (inactive) on the bottom window layer; the window manager moves
// each to its layer when it opens, and every opening moves the window layers after the rest of
// the interface, so a window draws over the panels the scene adds after building them.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class ButtonHolding;
class EndGameWindow;
class GameUI;
class OptionsWindow;
class ShopWindow;
class Window;
class YesNoWindow;
struct ButtonAnimations;
struct LevelContent;

struct GameWindows {
    EndGameWindow* win = nullptr;
    EndGameWindow* lose = nullptr;
    ShopWindow* shop = nullptr;
    OptionsWindow* options = nullptr;
    YesNoWindow* yesNo = nullptr;
};

// Shop over the game, options over the shop, the exit question over both: three overlays on top
// of one another, and one to spare.
constexpr int kGameWindowLayers = 4;
// The node id the back button's question looks for by default (GameUIAndroidBackButton).
constexpr const char* kYesNoWindowId = "YesNoWindow";

// The game's press on an interface button: its feel, its click through the root interface, and
// the click announced for the analytics with `window`'s node id (none: a button of the bare
// interface). The feel comes first, so the click sounds before the button's own action runs.
ButtonHolding* AddPress(engine::GameObject& face, std::shared_ptr<const ButtonAnimations> feel,
                        const Window* window, const char* analyticsId);

// The level's windows under the root interface `ui` (its object the 1080 x 1920 reference
// canvas), each inactive with its node id, and the window layers. The buttons' feels are
// content's; without feels the buttons work without animation. Gives the root interface an audio
// source for the button sounds when it has none.
GameWindows BuildGameWindows(GameUI& ui, const LevelContent& content);

// The shop's gallery: a card for each paint job of the machines (MachineSkin::Cards()), a swatch
// of a machine in its colour, greyed with a lock and its "Lv.N" while the level has not reached
// it, ringed and ticked when chosen. A tap on an unlocked card chooses it. The gallery reads the
// paint jobs each time it is shown (the shop window shows it as it opens, and the level may have
// moved on since) and again whenever the choice changes, so the cards are made then too, one per
// paint job of the scene's set, whenever that set was placed.
class SkinGallery : public engine::Component {
  public:
    struct CardView {
        engine::WeakRef<engine::GameObject> root;
        engine::WeakRef<engine::Image> background;
        // The machine's body in the card's colour; its drill and wheels stay dark.
        engine::WeakRef<engine::Image> body;
        engine::WeakRef<engine::GameObject> lock;
        engine::WeakRef<engine::GameObject> chosenRing;
        engine::WeakRef<engine::GameObject> tick;
        // The paint job's name, or "Lv.N" while locked.
        engine::WeakRef<engine::Text> label;
        engine::WeakRef<ButtonHolding> press;
    };

    // Scene data: the cards' press feel (none: no animation).
    std::shared_ptr<const ButtonAnimations> feel;

    // Shows the paint jobs as they are now.
    void Refresh();
    // A tap on card `index`: an unlocked paint job is chosen (and true); a locked one, or an index
    // of no card, changes nothing (false).
    bool Tap(int index);

    const std::vector<CardView>& cards() const { return cards_; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    void MakeCards(size_t count);

    std::vector<CardView> cards_;
};

}  // namespace game
