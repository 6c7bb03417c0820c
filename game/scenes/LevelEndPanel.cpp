/*
 * Builds the panel that closes a level and wires its buttons, its rewarded-video offer and the
 * show of coins and bills around one EndingGainManager. When the ending event fires, the gain is
 * set first and the window is opened after it. A press on a collect button shows the popup and
 * throws coins, then runs Pay and Keep. The doubling offer changes the gain amount and then
 * invokes that same click event, so both ways of collecting share one path. The popup, the bills
 * and the offer live on the layer outside the window, so hiding the window leaves them active.
 */
#include "game/scenes/LevelEndPanel.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/core/Delegate.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/assets/AnimationClipReader.h"
#include "game/core/FloatScriptableData.h"
#include "game/core/IntScriptableData.h"
#include "game/economy/MoneyData.h"
#include "game/input/ButtonHolding.h"
#include "game/progression/Bills.h"
#include "game/progression/Coin3D.h"
#include "game/progression/CoinsPool.h"
#include "game/progression/EndingGainManager.h"
#include "game/progression/EndingManager.h"
#include "game/progression/MoneyParticleManager.h"
#include "game/scenes/SceneParts.h"
#include "game/services/AdsManager.h"
#include "sdk/Adrova.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

using namespace parts;

namespace {
const Color kGreen = Color::FromHex("#34C46A");
const Color kGrey = Color::FromHex("#B8B8B8");
const Color kGold = Color::FromHex("#FFD23F");

// A banknote picture, as the counter's icon shows money.
std::shared_ptr<const engine::Prefab> BillTemplate() {
    return engine::Prefab::Make("Bill", [](GameObject& root) {
        RectTransform::Require(root)->setSizeDelta({110, 60});
        Rounded(root, Color::FromHex("#3CCB5A"), 8);
        // A corner radius of half the side, 17 of 34, makes this mark a disc.
        RectTransform* mark = UiRect("Mark", root.transform(), {0.5f, 0.5f}, {0, 0}, {34, 34});
        Rounded(*mark->gameObject(), Color::FromHex("#2A9A47"), 17);
    });
}

// A gold coin: a flat cylinder with a body that tumbles, then flies to `money`'s counter.
std::shared_ptr<const engine::Prefab> CoinTemplate(std::shared_ptr<MoneyData> money) {
    // Mesh and material are made once here and captured by shared pointer, so the coins built from
    // this template share them instead of each making their own.
    auto mesh = engine::MeshFactory::Cylinder(0.3f, 0.08f, 18);
    auto material = FlatMaterial(kGold);
    return engine::Prefab::Make("Coin", [=](GameObject& root) {
        auto* renderer = root.AddComponent<engine::MeshRenderer>();
        renderer->setMesh(mesh);
        renderer->setSharedMaterial(material);
        // The box matches the flat cylinder: 0.6 is twice the 0.3 radius and 0.08 is its
        // thickness, so a coin comes to rest lying on its face.
        root.AddComponent<engine::BoxCollider>()->setSize({0.6f, 0.08f, 0.6f});
        root.AddComponent<engine::Rigidbody>()->setMass(0.1f);
        root.AddComponent<Coin3D>()->moneyData = money;
    });
}

// A button along the panel's lower part.
RectTransform* PanelButton(const char* name, engine::Transform* parent, Vector2 position, Color color,
                           const char* caption) {
    return ButtonFace(name, parent, {0.5f, 0}, position, {560, 160}, color, caption, 76);
}

// Coins tumbling onto the ground in the view's lower part, between the panel and the cards, as the
// gain is paid, then flying into the counter. The payment itself reaches the counter at once, so
// they carry nothing: they only show the money coming in.
constexpr int kCollectCoins = 12;
constexpr float kCoinsScreenHeight = 0.2f;  // of the screen's height, from its bottom edge
constexpr float kCoinsAboveGround = 1.5f;

// Finds the landing spot by casting a ray through a screen point and meeting it with the plane y =
// 0. On a 1080 by 1920 screen that point is (540, 384). Without a main camera no coins are thrown,
// which costs nothing but the show.
void ThrowCoins(CoinsPool& pool) {
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) return;
    const engine::Ray ray = camera->ScreenPointToRay(
        {engine::Screen::width() / 2.0f, engine::Screen::height() * kCoinsScreenHeight, 0});
    // A level or rising ray does not come down to the ground ahead of the camera. Leaving here
    // also keeps the division below from meeting a zero.
    if (ray.direction.y >= 0) return;
    // Steps along the ray until its height is zero. With an origin at y = 12 and a direction of y
    // = -0.6, the factor is 12 / 0.6 = 20, and 12 + 20 * -0.6 = 0.
    const engine::Vector3 ground = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
    pool.SpawnCoinsAt(ground + engine::Vector3(0, kCoinsAboveGround, 0), 0, kCollectCoins, {}, nullptr, 1.5f,
                      3);
}

// Collect: the popup of the gain and the coins (once per level end, as Pay pays), the payment,
// the reload.
ButtonHolding* CollectButton(RectTransform* face, EndingGainManager* gain, MoneyParticleManager* popup,
                             CoinsPool* coins, std::shared_ptr<const ButtonAnimations> feel) {
    auto* button = face->gameObject()->AddComponent<ButtonHolding>();
    button->data = std::move(feel);
    // Presses stay blocked until the reload takes the panel away.
    button->blockRaycastingAfterClick = true;
    // One second longer than the reload delay, so the block does not run out just before the
    // reload and let a second press through.
    button->blockingDelay = EndingGainManager::kReloadDelaySeconds + 1;
    // The listener holds weak references, so a manager, popup or pool that is destroyed before a
    // press is skipped rather than dereferenced.
    engine::WeakRef<EndingGainManager> gainRef(gain);
    engine::WeakRef<MoneyParticleManager> popupRef(popup);
    engine::WeakRef<CoinsPool> coinsRef(coins);
    // Added ahead of Pay and Keep so that the open state and the amount are read before either of
    // them runs. The early return skips just the popup and the coins; the other two listeners are
    // separate.
    button->onClickEvent.AddListener(engine::Delegate<void()>(button, [gainRef, popupRef, coinsRef] {
        EndingGainManager* g = gainRef.get();
        if (g == nullptr || !g->levelEndOpen()) return;
        if (MoneyParticleManager* p = popupRef.get()) p->Popup(g->gainAmount);
        if (CoinsPool* pool = coinsRef.get()) ThrowCoins(*pool);
    }));
    button->onClickEvent.AddListener(engine::Delegate<void()>(gain, &EndingGainManager::Pay));
    button->onClickEvent.AddListener(engine::Delegate<void()>(gain, &EndingGainManager::Keep));
    return button;
}

// The "×2" offer: shown while the level end waits for the player's choice and a rewarded video
// can be had; its press plays one, whose reward doubles the gain and then collects as the collect
// button does. A video that fails, or is left before its end, leaves the panel as it was.
class DoubleGainOffer : public engine::Component {
  public:
    // The same string is passed when the video is shown and compared when a reward is reported, so
    // the two uses must stay equal.
    static constexpr const char* kPlacement = "LevelEndDouble";

    engine::WeakRef<EndingGainManager> gain;
    engine::WeakRef<engine::GameObject> button;
    // Presses the collect button's way (the popup, the coins, the payment, the reload).
    engine::WeakRef<ButtonHolding> collect;

    // Starts the video for a press. It does nothing while an earlier video is still pending, which
    // also keeps Listen from subscribing twice.
    void Offer() {
        EndingGainManager* g = gain.get();
        AdsManager* ads = AdsManager::Primary();
        if (g == nullptr || ads == nullptr || !g->levelEndOpen() || waiting_) return;
        // Subscribed before the show call, so an event raised during that call is not missed. If
        // the show is refused, Stop takes the subscriptions back.
        Listen();
        if (!ads->TryShowRewardVideo(kPlacement, "")) Stop();
        // Run at once so the button hides with the press, or stays if the show was refused,
        // without waiting for the next frame.
        LateUpdate();
    }

    // Works out the button's visibility afresh from the current state, so no other code has to
    // announce a change in ad availability, the level end or the reload. SetActive is called just
    // when the answer differs from what is shown.
    void LateUpdate() override {
        GameObject* b = button.get();
        if (b == nullptr) return;
        const EndingGainManager* g = gain.get();
        const AdsManager* ads = AdsManager::Primary();
        const bool offered = g != nullptr && ads != nullptr && g->levelEndOpen() && !g->reloadPending() &&
                             !waiting_ && ads->CanDisplayRewarded();
        if (b->activeSelf() != offered) b->SetActive(offered);
    }
    // The event handlers capture this component's raw pointer, so they must be removed before it
    // goes away.
    void OnDestroy() override { Stop(); }

  private:
    // Must be called with waiting_ false: a second call would overwrite the tokens, and the first
    // subscriptions could no longer be removed. The reward has to be reported before the close,
    // because a close ends the wait.
    void Listen() {
        Adrova::EventHub& events = Adrova::Instance().events();
        waiting_ = true;
        rewarded_ = events.onRewardedVideoAdRewardedEvent.Subscribe(
            [this](const Adrova::AdInfo& info, int, const std::string&) {
                if (info.placementType == kPlacement) Rewarded();
            });
        closed_ = events.onRewardedVideoAdClosedEvent.Subscribe([this](const Adrova::AdInfo&) { Stop(); });
        failed_ = events.onRewardedVideoAdShowFailedEvent.Subscribe(
            [this](const Adrova::AdInfo&, const std::string&) { Stop(); });
    }
    // Can be called repeatedly: the flag makes later calls return at once. That matters because a
    // refused show, a close, a failure, a reward and the component's destruction all end here.
    void Stop() {
        if (!waiting_) return;
        waiting_ = false;
        Adrova::EventHub& events = Adrova::Instance().events();
        events.onRewardedVideoAdRewardedEvent.Unsubscribe(rewarded_);
        events.onRewardedVideoAdClosedEvent.Unsubscribe(closed_);
        events.onRewardedVideoAdShowFailedEvent.Unsubscribe(failed_);
    }
    void Rewarded() {
        // Ends the wait first, so one video doubles the gain once.
        Stop();
        EndingGainManager* g = gain.get();
        if (g == nullptr || !g->levelEndOpen()) return;
        // Doubled in 64 bits and then clamped, since the product may not fit an int: 1,500,000,000
        // becomes 3,000,000,000 and is stored as 2,147,483,647. A negative gain doubles too, from
        // -30 to -60.
        const std::int64_t doubled = 2 * static_cast<std::int64_t>(g->gainAmount);
        g->gainAmount = static_cast<int>(std::clamp<std::int64_t>(doubled, std::numeric_limits<int>::min(),
                                                                  std::numeric_limits<int>::max()));
        if (engine::Text* label = g->cashGainText.get())
            label->setText(EndingGainManager::GainText(g->gainAmount));
        // Comes after the new amount is stored, because the collect button's first listener passes
        // gainAmount to the popup.
        if (ButtonHolding* c = collect.get()) c->onClickEvent.Invoke();
    }

    bool waiting_ = false;
    // Meaningful only while waiting_ is true; Stop leaves the old values in place.
    Adrova::Signal::Token rewarded_ = 0, closed_ = 0, failed_ = 0;
};

// The reaction popup: fades in rising above the panel and fades out, on its animator's trigger.
MoneyParticleManager* BuildPopup(engine::Transform* layer,
                                 std::shared_ptr<const engine::AnimationClip> clip) {
    RectTransform* rect = UiRect("MoneyPopup", layer, {0.5f, 0.5f}, {0, 560}, {760, 260});
    auto* group = rect->gameObject()->AddComponent<engine::CanvasGroup>();
    // The Idle state has no clip to set the alpha, so this value keeps the popup invisible until
    // its first fade. With raycasts off, the popup does not take presses meant for what lies
    // beneath it.
    group->setAlpha(0);
    group->setBlocksRaycasts(false);
    RectTransform* content = Stretch("Content", rect->transform());
    engine::Text* text = Label(content->transform(), 84, engine::TextAnchor::MiddleCenter);
    text->setOutline(Color(1, 1, 1, 0.9f), 4);

    engine::AnimatorController controller;
    controller.parameters = {{MoneyParticleManager::kFadeTrigger, engine::AnimParamType::Trigger}};
    controller.states = {{"Idle", nullptr}, {"Fade", std::move(clip)}};
    // The trigger leads from Idle into Fade. The way back has no condition, so the popup returns
    // to Idle by itself and can be triggered again.
    controller.transitions = {
        {"Idle", "Fade", {{MoneyParticleManager::kFadeTrigger, engine::AnimConditionMode::If}}},
        {"Fade", "Idle"}};
    auto* animator = rect->gameObject()->AddComponent<engine::Animator>();
    animator->SetController(std::make_shared<engine::AnimatorController>(std::move(controller)));

    auto* popup = rect->gameObject()->AddComponent<MoneyParticleManager>();
    popup->text = text;
    popup->animator = animator;
    popup->positiveReactions = {"Nice!", "Great!", "Wow!", "Awesome!", "Cha-ching!"};
    popup->negativeReactions = {"Oops!", "Ouch!", "Too bad!"};
    popup->skinReactions = {"New look!", "Looking sharp!"};
    return popup;
}
}  // namespace

LevelEndPanel BuildLevelEndPanel(engine::Transform* canvas, RectTransform* moneyIcon,
                                 std::shared_ptr<MoneyData> money,
                                 std::shared_ptr<const ButtonAnimations> buttonFeel,
                                 std::shared_ptr<const engine::AnimationClip> popupClip) {
    LevelEndPanel out;
    RectTransform* layer = Stretch("LevelEndLayer", canvas);
    out.gain = layer->gameObject()->AddComponent<EndingGainManager>();
    // Assets are shared by name, so this has to be the name under which the level scene creates
    // the evolution units it gives to its progress tracker.
    out.gain->playerEvolutionUnitData = CreateAsset<IntScriptableData>("PlayerEvolutionUnit");
    out.gain->moneyBoostUpgrade = CreateAsset<FloatScriptableData>("MoneyBoost");

    RectTransform* window = Stretch("LevelEndWindow", layer->transform());
    out.window = window->gameObject();
    // Dims the mine and takes every press the panel's buttons do not.
    window->gameObject()->AddComponent<engine::Image>()->setColor(Color(0.08f, 0.1f, 0.12f, 0.45f));
    RectTransform* panel = UiRect("Panel", window->transform(), {0.5f, 0.5f}, {0, 40}, {860, 960});
    Panel(panel);
    RectTransform* title = UiRect("Title", panel->transform(), {0.5f, 1}, {0, -60}, {800, 130});
    Label(title->transform(), 86, engine::TextAnchor::MiddleCenter)->setText("MINE CLEARED!");
    RectTransform* caption = UiRect("Caption", panel->transform(), {0.5f, 1}, {0, -190}, {800, 80});
    engine::Text* captionText = Label(caption->transform(), 50, engine::TextAnchor::MiddleCenter);
    captionText->setText("Your reward");
    captionText->setColor(Color::FromHex("#6B6B6B"));
    RectTransform* gainRect = UiRect("Gain", panel->transform(), {0.5f, 0.5f}, {0, 90}, {800, 240});
    out.gainLabel = Label(gainRect->transform(), 170, engine::TextAnchor::MiddleCenter);
    // Shows a formatted zero until a gain is set. The offer rewrites this label through the same
    // GainText, so both amounts are formatted alike.
    out.gainLabel->setText(EndingGainManager::GainText(0));
    out.gainLabel->setColor(Color::FromHex("#2A9A47"));
    out.gain->cashGainText = out.gainLabel;

    // The "×2" offer sits above collect; it stays hidden until a rewarded video can be offered.
    RectTransform* doubleFace =
        PanelButton("DoubleButton", panel->transform(), {0, 290}, Color::FromHex("#FFB020"), "\u00D72");
    out.doubleButton = doubleFace->gameObject();
    out.doubleButton->SetActive(false);
    // The three collect faces share one position, so no more than one should be active at a time;
    // this one starts visible. The offer's 290 against 90 here leaves a gap of 40 between faces
    // 160 tall.
    RectTransform* collect = PanelButton("CollectButton", panel->transform(), {0, 90}, kGreen, "COLLECT");
    RectTransform* fake = PanelButton("FakeCollectButton", panel->transform(), {0, 90}, kGrey, "COLLECT");
    RectTransform* replace = PanelButton("ReplaceButton", panel->transform(), {0, 90}, kGreen, "COLLECT");
    out.fakeCollectButton = fake->gameObject();
    out.replaceButton = replace->gameObject();
    out.fakeCollectButton->SetActive(false);
    out.replaceButton->SetActive(false);
    out.gain->keepButton = collect->gameObject();
    out.gain->fakeKeepButton = out.fakeCollectButton;
    out.gain->replaceButton = out.replaceButton;

    // A child of the layer rather than the window, so the popup does not depend on the window
    // being active.
    out.popup = BuildPopup(layer->transform(), std::move(popupClip));
    GameObject* coins = GameObject::Create("CoinsPool");
    out.coins = coins->AddComponent<CoinsPool>();
    out.coins->coinsHolder = coins->transform();
    out.coins->coinTemplate = CoinTemplate(std::move(money));
    // Needs the popup and the coin pool to exist already, since their pointers are taken at this
    // call. The replace button gets the same behaviour, while the fake one gets no listener here.
    out.collectButton = CollectButton(collect, out.gain, out.popup, out.coins, buttonFeel);
    CollectButton(replace, out.gain, out.popup, out.coins, buttonFeel);
    // On the layer, which stays active, so it can show the button it watches.
    auto* offer = layer->gameObject()->AddComponent<DoubleGainOffer>();
    offer->gain = out.gain;
    offer->button = out.doubleButton;
    offer->collect = out.collectButton;
    auto* doublePress = out.doubleButton->AddComponent<ButtonHolding>();
    doublePress->data = buttonFeel;
    // Offer does the guarding against repeated presses, so this button can be pressed again after
    // a video that failed or was left early.
    doublePress->onClickEvent.AddListener(engine::Delegate<void()>(offer, &DoubleGainOffer::Offer));
    out.doubleOffer = doublePress;
    out.window->SetActive(false);

    out.bills = layer->gameObject()->AddComponent<Bills>();
    out.bills->startPosition = gainRect->transform();
    // Without a money icon the bills' target is left as it was created.
    if (moneyIcon != nullptr) out.bills->targetPosition = moneyIcon->transform();
    out.bills->randomRadius = 140;
    out.bills->billTemplate = BillTemplate();

    // Looked up once, so the manager must exist before the panel is built. If it does not, no
    // listener is added and nothing here opens the window.
    out.ending = EndingManager::Instance();
    if (out.ending != nullptr) {
        // Registered before the listener that shows the window, so the label already carries the
        // new gain when the panel appears.
        out.ending->onStartEnding.AddListener(
            engine::Delegate<void()>(out.gain, &EndingGainManager::SetGain));
        engine::WeakRef<GameObject> shown(out.window);
        out.ending->onStartEnding.AddListener(engine::Delegate<void()>(out.window, [shown] {
            if (GameObject* w = shown.get()) w->SetActive(true);
        }));
    }
    return out;
}

}  // namespace game
