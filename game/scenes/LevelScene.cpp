#include "game/scenes/LevelScene.h"

#include "game/scenes/LevelSounds.h"
#include "game/scenes/SceneParts.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Delegate.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/rig/CameraRig.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/avatar/PlayerController.h"
#include "game/camera/CameraController.h"
#include "game/core/Layers.h"
#include "game/core/ObjectPoolRef.h"
#include "game/core/ObjectPoolRefSetter.h"
#include "game/core/PoolReference.h"
#include "game/core/TransformScriptableData.h"
#include "game/core/Vector3ScriptableData.h"
#include "game/economy/BaseHub.h"
#include "game/economy/Billet.h"
#include "game/economy/BilletBurst.h"
#include "game/economy/Inventory.h"
#include "game/economy/InventoryCanvasFullAnimation.h"
#include "game/economy/InventoryUISetter.h"
#include "game/economy/ItemUISetter.h"
#include "game/economy/ItemsManager.h"
#include "game/economy/MoneyData.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/Player.h"
#include "game/feedback/SimpleFeedback.h"
#include "game/flow/GameController.h"
#include "game/flow/LoadingManager.h"
#include "game/flow/StateMachineManager.h"
#include "game/flow/StateTransitionManager.h"
#include "game/input/ButtonHolding.h"
#include "game/input/JoystickData.h"
#include "game/input/TwoAxisGestureDetection.h"
#include "game/input/UIJoystick.h"
#include "game/machines/MachineSkin.h"
#include "game/machines/MinionCrowdMovementManager.h"
#include "game/machines/WorkTargetDisplay.h"
#include "game/progression/EndingGainManager.h"
#include "game/progression/LevelLoader.h"
#include "game/progression/MineProgressTracker.h"
#include "game/progression/PlayerUpgradeManager.h"
#include "game/scenes/DebugConsolePanel.h"
#include "game/scenes/Environment.h"
#include "game/scenes/ExperienceBar.h"
#include "game/scenes/GameWindows.h"
#include "game/scenes/LastBlockSlowMotion.h"
#include "game/scenes/LevelEndPanel.h"
#include "game/scenes/LevelMusic.h"
#include "game/scenes/MachineTemplate.h"
#include "game/scenes/OnboardingStart.h"
#include "game/scenes/PlayerMessage.h"
#include "game/scenes/RunObjects.h"
#include "game/scenes/UpgradeCards.h"
#include "game/services/EventHandler.h"
#include "game/tutorial/TutorialOverlay.h"
#include "game/ui/GameUIAndroidBackButton.h"
#include "game/ui/HiddenAfterStart.h"
#include "game/ui/SkeletonGameUI.h"
#include "game/ui/UITouchAreaListener.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

using namespace parts;

namespace {
// The assets every level shares: one value of each kind, found by name by whoever needs it.
struct LevelAssets {
    std::shared_ptr<MoneyData> money = CreateAsset<MoneyData>("MoneyData");
    std::shared_ptr<IntScriptableData> stone = CreateAsset<IntScriptableData>("StoneInventory");
    std::shared_ptr<FloatScriptableData> capacity = CreateAsset<FloatScriptableData>("Capacity");
    std::shared_ptr<JoystickData> joystick = CreateAsset<JoystickData>("Joystick");
    std::shared_ptr<Vector3ScriptableData> playerPosition =
        CreateAsset<Vector3ScriptableData>("PlayerPosition");
    std::shared_ptr<TransformScriptableData> playerTransform =
        CreateAsset<TransformScriptableData>("PlayerTransform");
    // The values the upgrades write (the same values as the upgrades' own, by name).
    std::shared_ptr<FloatScriptableData> machineCount = CreateAsset<FloatScriptableData>("MachineCount");
    std::shared_ptr<FloatScriptableData> diggingSpeed = CreateAsset<FloatScriptableData>("DiggingSpeed");
    std::shared_ptr<FloatScriptableData> machineSpeed = CreateAsset<FloatScriptableData>("MachineSpeed");
    // The progression's values.
    std::shared_ptr<IntScriptableData> levelID = CreateAsset<IntScriptableData>("LevelID");
    std::shared_ptr<IntScriptableData> evolutionUnits = CreateAsset<IntScriptableData>("PlayerEvolutionUnit");
    // 1 once the level id has moved on into the next chapter: the game's states then show the
    // win window.
    std::shared_ptr<IntScriptableData> chapterCompleted = CreateAsset<IntScriptableData>("ChapterCompleted");
};

void NameLayers() {
    for (const GameLayer& layer : layers::kAll)
        engine::LayerMask::SetLayerName(layer.number, std::string(layer.name));
}

void BuildLight() {
    // Ambient plus the sun on a face looking straight up (sin 50° of its 0.72) comes to about
    // one: the ground, the pad and the tops of blocks and machines show their own colours, and
    // only the sides facing away are shaded.
    engine::RenderSettings::setAmbientLight(Color(0.45f, 0.46f, 0.5f));
    GameObject* sun = GameObject::Create("Directional Light");
    // From the upper left front of the portrait frame.
    sun->transform()->setRotation(engine::math::Euler(50, 30, 0));
    sun->AddComponent<engine::Light>()->setIntensity(0.72f);
}

void BuildGround(const LevelSettings& s, Color color) {
    GameObject* ground = GameObject::Create("Ground");
    ground->setLayer(layers::kGround.number);
    auto* collider = ground->AddComponent<engine::BoxCollider>();
    // A slab whose top face is the walkable plane y = 0.
    collider->setSize({s.groundSize, 1, s.groundSize});
    collider->setCenter({0, -0.5f, 0});
    AddRenderer(*ground, engine::MeshFactory::Plane(s.groundSize, s.groundSize), color);
    auto* surface = ground->AddComponent<engine::NavMeshSurface>();
    surface->setLayerMask(layers::kGround.mask());
}

// The level loader and the current sub-level it loads, with its mine. First of the scene: the
// upgrades' prices read the level number at their creation.
MineProgressTracker* BuildLevel(const LevelContent& content, const LevelAssets& assets) {
    GameObject* holder = GameObject::Create("LevelLoader");
    auto* loader = holder->AddComponent<LevelLoader>();
    loader->levelsBank = content.levelsBank;
    loader->levelID = assets.levelID;
    auto* tracker = holder->AddComponent<MineProgressTracker>();
    tracker->levelLoader = loader;
    tracker->playerEvolutionUnitData = assets.evolutionUnits;
    return tracker;
}

void BuildCamera(const LevelSettings& s, Color sky) {
    GameObject* target = GameObject::Create("CameraTargetPoint");
    target->transform()->setPosition(s.cameraTarget);

    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->setTag("MainCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->setFieldOfView(s.cameraFieldOfView);
    camera->setBackgroundColor(sky);
    auto* rig = cameraObject->AddComponent<engine::CameraRig>();
    rig->setTarget(target->transform());
    const float pitch = s.cameraPitch * engine::math::kDeg2Rad;
    rig->setOffset({0, s.cameraDistance * std::sin(pitch), -s.cameraDistance * std::cos(pitch)});
    rig->SnapToTarget();

    auto* controller = GameObject::Create("CameraController")->AddComponent<CameraController>();
    controller->cameraTargetPoint = target;
    controller->mouseMoveSensitivity = s.panSensitivity;
    controller->heightFactor = s.panHeightFactor;
    controller->squareLimit = s.panSquareLimit;
}

void BuildAvatar(const LevelSettings& s, const LevelAssets& assets) {
    GameObject* avatar = GameObject::Create("Player");
    avatar->transform()->setPosition(s.avatarPosition);
    avatar->AddComponent<Player>()->moneyData = assets.money;
    // Payouts of the level's end fly to the avatar as banknotes.
    avatar->AddComponent<BilletBurst>();

    // The physics body is the avatar's own, so the whole avatar walks: the banknotes fly to it
    // and its shared position follows it. The capsule below gives the body its shape.
    auto* rigidbody = avatar->AddComponent<engine::Rigidbody>();
    rigidbody->setFreezeRotation(true);
    rigidbody->setDrag(s.avatarDrag);
    GameObject* body = GameObject::Create("Body", avatar->transform());
    body->transform()->setLocalPosition({0, 1, 0});
    auto* capsule = body->AddComponent<engine::CapsuleCollider>();
    capsule->setRadius(0.45f);
    capsule->setHeight(2);
    AddRenderer(*body, engine::MeshFactory::Capsule(0.45f, 2), Color::FromHex("#3D7DD8"))
        ->setBlobShadow(true);

    auto* controller = avatar->AddComponent<PlayerController>();
    controller->joystickData = assets.joystick;
    controller->playerPosition = assets.playerPosition;
    controller->playerTransform = assets.playerTransform;
    controller->speed = PlayerController::AccelerationForPace(s.avatarWalkSpeed, s.avatarDrag,
                                                              engine::Time::fixedDeltaTime());
    // The ground is a square about the origin.
    controller->fieldMin = {-s.FieldHalfExtent(), -s.FieldHalfExtent()};
    controller->fieldMax = {s.FieldHalfExtent(), s.FieldHalfExtent()};
    PlayerMessage::Build(avatar->transform());
}

// The game's states: the machine enters Menu at its scene start; the game controller changes
// levels, opens the shop and the options, and puts a scene loaded by the loading manager in the
// menu; entering play starts the onboarding.
void BuildGameFlow(const LevelContent& content) {
    GameObject* holder = GameObject::Create("StateMachine");
    auto* machine = holder->AddComponent<StateMachineManager>();
    machine->description = content.gameFlow;
    auto* transitions = holder->AddComponent<StateTransitionManager>();
    transitions->stateMachineManager = machine;
    if (!content.gameFlow) return;
    const StateMachineDescription& flow = *content.gameFlow;
    transitions->statesBank = {flow.FindState("Menu"), flow.FindState("InGame"), flow.FindState("Win"),
                               flow.FindState("Fail")};
    holder->AddComponent<OnboardingStart>()->playState = transitions->statesBank.inGameState;

    auto* controller = GameObject::Create("GameController")->AddComponent<GameController>();
    controller->m_stateMachineDescription = content.gameFlow;
    controller->m_idleState = flow.FindState("Idle");
    controller->m_menuState = flow.FindState("Menu");
    controller->m_shopState = flow.FindState("Shop");
    // The switches are kept by the sounds and the music themselves, across scenes and runs.
    controller->m_dummySoundState = LevelSounds::soundOn();
    controller->m_dummyMusicState = LevelMusic::musicOn();
    controller->SoundSwitched.Add(engine::Delegate<void(bool)>(&LevelSounds::SetSoundOn));
    controller->MusicSwitched.Add(engine::Delegate<void(bool)>(&LevelMusic::SetMusicOn));
}

// The shop's paint jobs, before the machines that wear them; the unlocks follow the level id.
void BuildMachineSkins(const LevelContent& content, const LevelAssets& assets) {
    auto* skins = GameObject::Create("MachineSkin")->AddComponent<MachineSkin>();
    skins->skins = content.skins;
    skins->levelID = assets.levelID;
}

// After the upgrade cards: the crowd spawns the machine count their creation wrote.
void BuildCrowd(const LevelSettings& s, const LevelAssets& assets) {
    GameObject* spawn = GameObject::Create("SpawningPoint");
    spawn->transform()->setPosition(s.crowdSpawn);
    auto* crowd = GameObject::Create("Crowd")->AddComponent<MinionCrowdMovementManager>();
    crowd->playerMinionCount = assets.machineCount;
    crowd->spawningPoint = spawn->transform();
    // Close enough to the spawn point that no machine starts on the selling pad (a restart would
    // sell the stone at once) nor inside the mine's outer ring.
    crowd->spawnRadiusRange = {0.5f, LevelSettings::kCrowdSpawnRadius};
    crowd->minionPrefab = MachineTemplate(s, assets.diggingSpeed, assets.machineSpeed);
    // Machines start clear of one another, however they are turned.
    crowd->spawnSpacing = std::hypot(kMachineBodySize.x, kMachineBodySize.z);

    GameObject* marker = GameObject::Create("WorkTarget");
    marker->transform()->setPosition({0, 0.02f, s.crowdSpawn.z});
    marker->AddComponent<WorkTargetDisplay>();
    auto* ring = GameObject::Create("Circle", marker->transform());
    ring->transform()->setLocalRotation(engine::math::Euler(90, 0, 0));
    AddRenderer(*ring, engine::MeshFactory::Ring(0.8f, 1.0f), Color(1, 1, 1, 0.8f));
}

void BuildSellingArea(const LevelSettings& s, const LevelAssets& assets) {
    GameObject* hub = GameObject::Create("SellingHub");
    hub->transform()->setPosition(s.sellingAreaPosition);
    auto* area = hub->AddComponent<engine::BoxCollider>();
    area->setSize({s.sellingAreaSize, 3, s.sellingAreaSize});
    area->setCenter({0, 1.5f, 0});
    area->setIsTrigger(true);
    auto* sellingArea = hub->AddComponent<BaseHub>();
    sellingArea->minionCount = assets.machineCount;
    hub->AddComponent<engine::AudioSource>()->setPlayOnAwake(false);
    hub->AddComponent<LevelSounds>()->sellingArea = sellingArea;
    GameObject* pad = GameObject::Create("Pad", hub->transform());
    pad->transform()->setLocalPosition({0, 0.03f, 0});
    AddRenderer(*pad, engine::MeshFactory::Plane(s.sellingAreaSize, s.sellingAreaSize),
                Color::FromHex("#2BB3A3"));
    // Painted on the pad, reading upright from the camera, on the half of the pad nearer the mine
    // that the portrait frame shows.
    engine::Canvas* sign = WorldPanel("SellLabel", pad->transform(), {500, 160}, false);
    sign->transform()->setLocalPosition({0, 0.01f, s.sellingAreaSize * 0.25f});
    sign->transform()->setLocalRotation(engine::math::Euler(90, 0, 0));
    WorldText(sign->transform(), "SELL", 130);
}

// A banknote: a flat green note that flies to the avatar and goes back to the cash pool.
std::shared_ptr<const engine::Prefab> BanknoteTemplate(std::shared_ptr<ObjectPoolRef> pool) {
    auto mesh = engine::MeshFactory::Cube({0.6f, 0.05f, 0.3f});
    auto material = FlatMaterial(Color::FromHex("#3CCB5A"));
    return engine::Prefab::Make("Billet", [=](GameObject& root) {
        GameObject* note = GameObject::Create("Note", root.transform());
        auto* renderer = note->AddComponent<engine::MeshRenderer>();
        renderer->setMesh(mesh);
        renderer->setSharedMaterial(material);
        root.AddComponent<Billet>()->billetsPoolRef = pool;
    });
}

void BuildPools(const LevelContent& content) {
    auto label = engine::Prefab::Make("StoneGainLabel", [](GameObject& root) {
        root.AddComponent<engine::CanvasGroup>();
        root.AddComponent<SimpleFeedback>();
        WorldText(WorldPanel("Panel", root.transform(), {160, 80}, true)->transform(), "+1", 60);
    });
    auto* stoneGain = engine::ObjectPool::Create("StoneGainPool", label);

    auto cashRef = std::make_shared<ObjectPoolRef>();
    GameObject* cashHolder = GameObject::Create("CashPool");
    auto* cash = cashHolder->AddComponent<engine::ObjectPool>();
    cash->setPrefab(BanknoteTemplate(cashRef));
    cashHolder->AddComponent<ObjectPoolRefSetter>()->poolRef = cashRef;

    auto* registry = GameObject::Create("PoolReference")->AddComponent<PoolReference>();
    registry->stoneGainFeedbackPool = stoneGain;
    registry->cashPool = cash;
    PlayerMessage::BuildPool(content.textFloatClip);
}

// Before the upgrade cards, which read the wallet at their creation.
void BuildWallet(const LevelSettings& s, const LevelAssets& assets) {
    GameObject* managers = GameObject::Create("EconomyManagers");
    managers->AddComponent<MoneyManager>()->moneyData = assets.money;
    auto* items = managers->AddComponent<ItemsManager>();
    items->moneyData = assets.money;
    items->moneyAtStart = s.startingMoney;
}

// Where the gameplay finds the upgrades it reads.
void BuildUpgrades(const LevelContent& content) {
    auto* player = GameObject::Create("PlayerUpgradeManager")->AddComponent<PlayerUpgradeManager>();
    player->speedUpgradeData = content.Upgrade("MachineSpeed");
    player->diggingPowerUpgradeData = content.Upgrade("DiggingSpeed");
    player->capacityUpgradeData = content.Upgrade("Capacity");
}

// After the upgrade cards: the capacity is the capacity upgrade's value.
void BuildInventory(const LevelAssets& assets) {
    auto* inventory = GameObject::Create("Inventory")->AddComponent<Inventory>();
    inventory->stoneIntScriptableData = assets.stone;
    inventory->capacityFloatScriptableData = assets.capacity;
}

// A rounded button of the bare interface with a bold white caption and the game's press.
ButtonHolding* CaptionButton(const char* name, engine::Transform* parent, Vector2 anchor, Vector2 position,
                             Vector2 size, Color color, const char* caption,
                             std::shared_ptr<const ButtonAnimations> feel) {
    engine::RectTransform* face =
        ButtonFace(name, parent, anchor, position, size, color, caption, size.y * 0.45f);
    return AddPress(*face->gameObject(), std::move(feel), nullptr, name);
}

// White bold text with a dark edge, readable over the mine.
engine::Text* Headline(engine::Transform* parent, Vector2 position, float size, const char* text) {
    engine::RectTransform* rect = UiRect("Headline", parent, {0.5f, 0.5f}, position, {1000, size * 1.5f});
    rect->setPivot({0.5f, 0.5f});
    engine::Text* label = Label(rect->transform(), size, engine::TextAnchor::MiddleCenter);
    label->setText(text);
    label->setColor(Color::White());
    label->setOutline(Color::FromHex("#2B2B2B"), size * 0.06f);
    return label;
}

// The menu over the mine: the title and "tap to dig" over a full-screen touch area, a press on
// which starts play, and the options button, which takes its presses before the area does.
void BuildMenu(SkeletonGameUI& ui, const LevelContent& content) {
    engine::RectTransform* menu = Stretch("Menu", ui.transform());
    ui.RegisterNode("Menu", menu->gameObject());
    engine::RectTransform* area = Stretch("MenuTouchArea", menu->transform());
    // A light veil: the mine shows through, the menu reads as a screen of its own.
    area->gameObject()->AddComponent<engine::Image>()->setColor(Color(0, 0, 0, 0.18f));
    area->gameObject()->AddComponent<UITouchAreaListener>();
    ui.RegisterNode("MenuTouchArea", area->gameObject());
    Headline(menu->transform(), {0, 520}, 130, "QUARRY SWARM");
    engine::Text* prompt = Headline(menu->transform(), {0, 60}, 84, "tap to dig");
    // A slow breath, so the prompt reads as the thing to do; in real time, as the menu may show
    // over a paused game.
    engine::DOScale(*prompt->transform(), 1.08f, 0.7f)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetUpdate(true);
    ButtonHolding* options = CaptionButton(
        "OptionsButton", menu->transform(), {1, 1}, {-36, -70}, {270, 90}, Color::FromHex("#5A6B7D"),
        "OPTIONS", ButtonAnimations::Find(content.buttonFeels, ButtonAnimations::kDefaultFeel));
    engine::WeakRef<SkeletonGameUI> root(&ui);
    options->onClickEvent.AddListener(engine::Delegate<void()>(options, [root] {
        if (SkeletonGameUI* skeleton = root.get()) skeleton->OptionsButtonClicked();
    }));
    // The menu state shows it.
    menu->gameObject()->SetActive(false);
}

void BuildInterface(const LevelContent& content, const LevelAssets& assets, MineProgressTracker& tracker) {
    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::RectTransform* canvasRect = ReferenceCanvas("Canvas");
    engine::Transform* canvas = canvasRect->transform();
    auto* ui = canvasRect->gameObject()->AddComponent<SkeletonGameUI>();
    ui->m_buttonSoundsEnabled = LevelSounds::soundOn();
    // The buttons' clicks are design events too.
    ui->ButtonClicked.Add(engine::Delegate<void(const std::string&, const std::string&, const std::string&)>(
        ui, [](const std::string& id, const std::string& window, const std::string&) {
            EventHandler::Instance()->TrackButtonClicked(id, window);
        }));
    const auto buttonFeel = ButtonAnimations::Find(content.buttonFeels, ButtonAnimations::kDefaultFeel);

    engine::RectTransform* gameplay = Stretch("GameplayLayer", canvas);
    ui->RegisterNode("GameplayLayer", gameplay->gameObject());
    // Play shows it; the menu and the shop do not.
    gameplay->gameObject()->AddComponent<HiddenAfterStart>();
    BuildUpgradeCards(gameplay->transform(), content.upgrades, assets.money,
                      ButtonAnimations::Find(content.buttonFeels, ButtonAnimations::kCardFeel));
    // The joystick takes presses anywhere on the lower part of the screen that nothing else takes:
    // 900 units tall from just above the upgrade cards. Its touch area works about its centre, so
    // the area is placed by its centre from the start.
    constexpr float kJoystickBottom = kUpgradeCardsTop + 8;
    engine::RectTransform* joystickArea =
        UiRect("JoystickArea", gameplay->transform(), {0.5f, 0}, {0, kJoystickBottom + 900 / 2}, {1080, 900});
    joystickArea->setPivot({0.5f, 0.5f});
    auto* touchArea = joystickArea->gameObject()->AddComponent<engine::Image>();
    touchArea->setColor(Color::Clear());
    // The stick rests in the middle of its area with a 110-unit reach, free in every direction.
    JoystickInput rest;
    rest.radius = 110;
    rest.orientationAngle = -1;
    assets.joystick->SetValue(rest);
    auto* gesture = joystickArea->gameObject()->AddComponent<TwoAxisGestureDetection>();
    gesture->joystickData = assets.joystick;
    gesture->autoReset = true;
    gesture->floating = true;
    // The stick shows only while held: a pale disc of its reach and a handle that follows the
    // finger to the rim.
    engine::RectTransform* stick =
        UiRect("Joystick", joystickArea->transform(), {0.5f, 0.5f}, {0, 0}, {220, 220});
    engine::RectTransform* stickBase =
        UiRect("Background", stick->transform(), {0.5f, 0.5f}, {0, 0}, {220, 220});
    Rounded(*stickBase->gameObject(), Color(1, 1, 1, 0.35f), 110);
    constexpr float kHandleRadii = 0.8f;
    engine::RectTransform* stickHandle =
        UiRect("Handle", stick->transform(), {0.5f, 0.5f}, {0, 0}, {110 * kHandleRadii, 110 * kHandleRadii});
    Rounded(*stickHandle->gameObject(), Color(1, 1, 1, 0.8f), 110 * kHandleRadii / 2);
    auto* joystick = stick->gameObject()->AddComponent<UIJoystick>();
    joystick->joystickData = assets.joystick;
    joystick->background = stickBase;
    joystick->handle = stickHandle;
    joystick->handleSize = kHandleRadii;
    joystick->handlePosition = 1;
    joystick->autoHide = true;

    engine::RectTransform* inventoryPanel =
        UiRect("InventoryPanel", gameplay->transform(), {0, 1}, {36, -60}, {300, 110});
    Panel(inventoryPanel);
    engine::RectTransform* stoneIcon =
        UiRect("Icon", inventoryPanel->transform(), {0, 0.5f}, {24, 0}, {64, 64});
    Rounded(*stoneIcon->gameObject(), Color::FromHex("#8C7B6B"), 10);
    engine::Text* inventoryText = Label(inventoryPanel->transform(), 56, engine::TextAnchor::MiddleCenter);
    // Centred in the room right of the icon, so "20/20" never runs into it.
    engine::RectTransform::Require(*inventoryText->gameObject())->setOffsetMin({88, 0});
    auto* inventoryLabel = inventoryPanel->gameObject()->AddComponent<InventoryUISetter>();
    inventoryLabel->inventoryCountText = inventoryText;
    inventoryLabel->stoneIntScriptableData = assets.stone;
    auto* fullAnimation = inventoryPanel->gameObject()->AddComponent<InventoryCanvasFullAnimation>();
    fullAnimation->inventoryRectTransform = inventoryPanel;
    fullAnimation->inventoryText = inventoryText;
    fullAnimation->initialColor = inventoryText->color();

    const ExperienceBar::Parts experience = ExperienceBar::Build(gameplay->transform());
    tracker.experienceBar = experience.bar;
    tracker.levelNumber = experience.levelNumber;
    if (LevelLoader* loader = tracker.levelLoader.get())
        loader->_currentLevelTexts.emplace_back(experience.levelLabel);

    ButtonHolding* shop = CaptionButton("ShopButton", gameplay->transform(), {1, 1}, {-36, -60}, {200, 110},
                                        Color::FromHex("#9B5DE5"), "SHOP", buttonFeel);
    shop->onClickEvent.AddListener(engine::Delegate<void()>(shop, [] {
        if (GameController* controller = GameController::Instance()) controller->OpenShop("Gameplay");
    }));

    engine::RectTransform* wallet = Stretch("WalletLayer", canvas);
    ui->RegisterNode("WalletLayer", wallet->gameObject());
    engine::RectTransform* counter =
        UiRect("MoneyCounter", wallet->transform(), {0.5f, 1}, {0, -60}, {380, 110});
    Panel(counter);
    engine::RectTransform* icon = UiRect("Icon", counter->transform(), {0, 0.5f}, {24, 0}, {84, 52});
    Rounded(*icon->gameObject(), Color::FromHex("#3CCB5A"), 8);
    engine::Text* moneyText = Label(counter->transform(), 60, engine::TextAnchor::MiddleCenter);
    engine::RectTransform::Require(*moneyText->gameObject())->setOffsetMin({108, 0});
    auto* moneyLabel = counter->gameObject()->AddComponent<ItemUISetter>();
    moneyLabel->itemData = assets.money;
    moneyLabel->valueText = moneyText;
    moneyLabel->iconRect = icon;

    const LevelEndPanel levelEnd =
        BuildLevelEndPanel(canvas, icon, assets.money, buttonFeel, content.moneyPopupClip);
    levelEnd.gain->chapterCompleted = assets.chapterCompleted;
    DebugConsolePanel::Build(gameplay->transform(), canvas);

    BuildMenu(*ui, content);
    BuildGameWindows(*ui, content);
    // Escape (the back key) closes the top window, and on the bare game asks before leaving.
    auto* back = ui->gameObject()->AddComponent<GameUIAndroidBackButton>();
    back->m_askBeforeExit = true;
    back->m_yesNoWindowId = kYesNoWindowId;
}
}  // namespace

void LevelScene::Register(engine::SceneManager& scenes, std::shared_ptr<const LevelContent> content,
                          std::string_view name) {
    const EnvironmentKind kind = Environment::KindOfScene(name).value_or(EnvironmentKind::GRASSCLIFF);
    scenes.RegisterScene(std::string(name), [content = std::move(content), kind](engine::Scene& scene) {
        Build(scene, *content, kind);
    });
}

void LevelScene::Build(engine::Scene& scene, const LevelContent& content, EnvironmentKind environment) {
    const LevelSettings& s = content.settings;
    // A run may start here rather than at the splash.
    RunObjects::Ensure();
    if (content.mainLevels)
        for (const std::shared_ptr<LevelInfo>& level : content.mainLevels->m_levels)
            if (level && level->SceneName() == scene.name()) LoadingManager::AdoptStartLevel(level);
    NameLayers();
    const LevelAssets assets;
    // A new chapter's scene starts in play, not won.
    assets.chapterCompleted->SetValue(0);
    BuildLight();
    // First: the mine the level loader builds takes the environment's stone tint.
    const EnvironmentLook look = Environment::Build(environment, content);
    BuildGround(s, look.groundColor);
    MineProgressTracker* tracker = BuildLevel(content, assets);
    // The last block breaks in slow motion, then the level ends.
    BuildLastBlockSlowMotion(*tracker);
    BuildCamera(s, look.skyColor);
    BuildAvatar(s, assets);
    BuildWallet(s, assets);
    BuildPools(content);
    BuildUpgrades(content);
    BuildInterface(content, assets, *tracker);
    BuildInventory(assets);
    BuildMachineSkins(content, assets);
    BuildCrowd(s, assets);
    BuildSellingArea(s, assets);
    GameObject::Create("Music")->AddComponent<LevelMusic>();
    BuildTutorialOverlay();
    BuildGameFlow(content);
}

}  // namespace game
