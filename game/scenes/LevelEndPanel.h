// The level's end in the level scene: the panel that shows the gain of a finished mine and pays it
// ("collect"), the bills that fly from its gain label to the money counter, the coin pool, the
// money popup, the "×2" offer of a rewarded video, and the level-end event's listeners (the gain
// is computed and the panel shown).
#pragma once

#include <memory>

namespace engine {
class AnimationClip;
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace game {

class Bills;
class ButtonHolding;
class CoinsPool;
class EndingGainManager;
class EndingManager;
class MoneyData;
class MoneyParticleManager;
struct ButtonAnimations;

struct LevelEndPanel {
    // The money popup's fade in and out, under the asset folder.
    static constexpr const char* kPopupClipFile = "anim/money_popup.json";

    // On an always-active layer, so their lookups find them and the reload's routine runs.
    EndingGainManager* gain = nullptr;
    Bills* bills = nullptr;
    MoneyParticleManager* popup = nullptr;
    CoinsPool* coins = nullptr;
    EndingManager* ending = nullptr;
    // The panel itself (with a backdrop that keeps taps off the game), hidden until the level ends.
    engine::GameObject* window = nullptr;
    engine::Text* gainLabel = nullptr;
    // Collect: the popup, EndingGainManager.Pay, then Keep.
    ButtonHolding* collectButton = nullptr;
    // Hidden: the collect button's stand-ins.
    engine::GameObject* fakeCollectButton = nullptr;
    engine::GameObject* replaceButton = nullptr;
    // The "×2" offer, shown while the level end waits for the player and the ads manager can show
    // a rewarded video (placement "LevelEndDouble"): its press plays one, whose reward doubles the
    // gain and then collects as collect does; a video that fails or is left early changes nothing.
    engine::GameObject* doubleButton = nullptr;
    ButtonHolding* doubleOffer = nullptr;
};

// Builds the level-end panel as the last layer of `canvas` (the 1080 × 1920 reference canvas),
// its bills flying to `moneyIcon` (the money counter's icon), and the coin pool in the world with
// coins landing on `money`'s counter. `buttonFeel` is the buttons' press feel (none: no
// animation); `popupClip` the money popup's fade (kPopupClipFile's). Collecting also throws coins
// onto the ground in the view's lower part that fly into the counter. The evolution units and the
// boost are the "PlayerEvolutionUnit" and "MoneyBoost" value assets.
LevelEndPanel BuildLevelEndPanel(engine::Transform* canvas, engine::RectTransform* moneyIcon,
                                 std::shared_ptr<MoneyData> money,
                                 std::shared_ptr<const ButtonAnimations> buttonFeel,
                                 std::shared_ptr<const engine::AnimationClip> popupClip);

}  // namespace game
