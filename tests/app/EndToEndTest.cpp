// The level played as a person would, through input only: a tap on a machine selects the crowd,
// a tap on the ground near the mine sends it to dig, and once stone is in the inventory the crowd
// is sent to the selling area; then the scene restarts and finds the mine, money and stone as
// they were.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UISystem.h"
#include "game/assets/AssetReader.h"
#include "game/avatar/PlayerController.h"
#include "game/core/DataTables.h"
#include "game/core/FloatScriptableData.h"
#include "game/core/ReferenceBase.h"
#include "game/core/Vector3ScriptableData.h"
#include "game/economy/BilletBurst.h"
#include "game/economy/Inventory.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/Player.h"
#include "game/input/UIJoystick.h"
#include "game/machines/MinionCrowdMovementManager.h"
#include "game/machines/MinionUnit.h"
#include "game/mine/StoneBlock.h"
#include "game/mine/StoneMineManager.h"
#include "game/persistence/SaveManager.h"
#include "game/scenes/LevelMusic.h"
#include "game/scenes/LevelScene.h"
#include "game/scenes/UpgradeCards.h"
#include "game/ui/GameUI.h"
#include "game/ui/OptionsWindow.h"
#include "game/ui/WindowDirectory.h"
#include "tests/app/LevelQuads.h"
#include "tests/support/EngineTest.h"
#include "tests/support/MenuTap.h"

namespace {
using Crowd = game::MinionCrowdMovementManager;

class EndToEnd : public testing_support::EngineTest {
  protected:
    EndToEnd() {
        game::ResetDataTablesForTests();
        auto content = std::make_shared<game::LevelContent>();
        const auto error = game::LevelContent::Load(*content);
        EXPECT_FALSE(error.has_value()) << error->ToString();
        settings_ = std::make_shared<game::LevelSettings>(content->settings);
        game::LevelScene::Register(engine_.scenes(), content);
        engine_.scenes().LoadScene(game::LevelScene::kSceneName);
        Step(30);
        EXPECT_TRUE(testing_support::TapMenu());
        Step(2);
    }
    ~EndToEnd() override { game::ResetDataTablesForTests(); }

    // A press and release at the screen point where `world` is seen, as a finger would.
    void Tap(engine::Vector3 world) {
        const engine::Vector3 screen = engine::Camera::main()->WorldToScreenPoint(world);
        ASSERT_GT(screen.z, 0);
        engine::Input::Feed::Click({screen.x, screen.y});
        StepChecked(6);
    }
    // A press and release on the middle of an interface element.
    void TapOn(const engine::GameObject* element) {
        ASSERT_NE(element, nullptr);
        const auto corners = element->GetComponent<engine::RectTransform>()->GetWorldCorners();
        engine::Input::Feed::Click({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
        StepChecked(30);
    }
    void StepChecked(int frames) {
        for (int i = 0; i < frames; ++i) {
            Step();
            CheckClaims();
        }
    }
    // Steps until `done`, at most `seconds` of game time.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0; t < seconds && !done(); t += 1.0f / 60.0f)
            StepChecked(1);
        return done();
    }
    void CheckClaims() {
        std::set<const game::StoneBlock*> claimed;
        for (const auto& unit : Crowd::Instance()->minionUnits()) {
            if (!unit || !unit->stoneBlockTarget) continue;
            ASSERT_TRUE(claimed.insert(unit->stoneBlockTarget.get()).second) << "a block claimed twice";
        }
    }
    engine::Vector3 AMachine() const {
        return Crowd::Instance()->minionUnits().front()->transform()->position() +
               engine::Vector3{0, 0.5f, 0};
    }
    // The ground in front of the free block nearest to the crowd that can be dug now.
    engine::Vector3 NearTheMine() const {
        const game::StoneBlock* best =
            game::StoneMineManager::Instance()->GetNearestBlockStoneToMine(AMachine(), 10000);
        return best->miningPoint->position();
    }
    int Stone() const { return game::Inventory::Instance()->stoneCount(); }
    int Capacity() const { return game::Inventory::Instance()->inventoryCapacity; }
    int Money() const { return game::MoneyManager::Instance()->moneyData->Value(); }
    std::map<std::string, float> BlockLives() const {
        std::map<std::string, float> lives;
        for (const auto& ref : game::StoneMineManager::Instance()->stoneBlocks())
            lives[ref->lifeKey()] = ref->BlockLife();
        return lives;
    }

    // Sounds of one clip name heard so far (headless runs record them instead of playing).
    int SoundsPlayed(const std::string& clipName) {
        auto* backend =
            dynamic_cast<engine::NullAudioBackend*>(&engine_.GetSystem<engine::AudioSystem>().backend());
        if (backend == nullptr) return -1;
        int count = 0;
        for (const auto& sound : backend->played())
            count += sound.clipName == clipName;
        return count;
    }

    // Quads of the world's panels drawn this frame in `color` over any machine, at least
    // `height` above it and half shown: glyphs, or the plain pictures.
    static int QuadsOverAMachine(engine::Color color, float height, bool glyphs) {
        int count = 0;
        for (const auto& unit : Crowd::Instance()->minionUnits())
            count += static_cast<int>(level_test::PanelQuadsOver(*unit, color, 0.5f, height, glyphs).size());
        return count;
    }

    std::shared_ptr<game::LevelSettings> settings_;
};
}  // namespace

TEST_F(EndToEnd, DigSellAndFindItAllAgainAfterARestart) {
    ASSERT_EQ(Crowd::Instance()->minionUnits().size(),
              static_cast<size_t>(game::CreateAsset<game::FloatScriptableData>("MachineCount")->Value()));
    const int moneyAtStart = Money();

    Tap(AMachine());
    ASSERT_EQ(Crowd::Instance()->CurrentCrowdState, Crowd::CrowdSelectionEnumeration::SELECTED);
    Tap(NearTheMine());
    ASSERT_EQ(Crowd::Instance()->CurrentCrowdState, Crowd::CrowdSelectionEnumeration::NONE);
    ASSERT_TRUE(RunUntil([&] { return Stone() >= 8; }, 60)) << "the crowd never dug";

    Tap(AMachine());
    Tap(settings_->sellingAreaPosition);
    int stoneBeforeSale = Stone();
    ASSERT_TRUE(RunUntil(
        [&] {
            if (Stone() > 0) stoneBeforeSale = Stone();
            return Stone() == 0;
        },
        30))
        << "nothing was sold";
    EXPECT_EQ(Money() - moneyAtStart, stoneBeforeSale) << "one unit of money per stone sold";
    EXPECT_GE(SoundsPlayed("DrillHit"), stoneBeforeSale) << "every stone dug sounds a drill hit";
    EXPECT_EQ(SoundsPlayed("Sale"), 1);
    // Leave some wear and some stone behind for the restart to find.
    Tap(AMachine());
    Tap(NearTheMine());
    RunUntil([&] { return Stone() >= 3; }, 60);

    const auto lives = BlockLives();
    const int stone = Stone();
    const int money = Money();
    engine_.scenes().LoadScene(game::LevelScene::kSceneName);
    Step(2);
    EXPECT_EQ(BlockLives(), lives);
    EXPECT_EQ(Stone(), stone);
    EXPECT_EQ(Money(), money);
}

TEST_F(EndToEnd, DiggingPopsLabelsOverTheMachinesAndAFullInventoryRaisesTheirSigns) {
    const engine::Color white = engine::Color::White();
    const engine::Color signRed = engine::Color::FromHex("#E8483B");
    EXPECT_EQ(QuadsOverAMachine(white, 1.5f, true), 0) << "nothing hovers over idle machines";
    Tap(AMachine());
    Tap(NearTheMine());
    EXPECT_TRUE(RunUntil([&] { return QuadsOverAMachine(white, 1.5f, true) > 0; }, 30))
        << "no white \"+1\" over a digging machine";
    EXPECT_EQ(QuadsOverAMachine(signRed, 1.5f, false), 0) << "no full sign while there is room";
    ASSERT_TRUE(RunUntil([&] { return Stone() == Capacity(); }, 120));
    EXPECT_TRUE(RunUntil([&] { return QuadsOverAMachine(signRed, 1.5f, false) > 0; }, 5))
        << "a machine with nowhere to put its stone shows its red sign";
}

TEST_F(EndToEnd, APayoutFliesToTheAvatarAsBanknotesFromTheCashPool) {
    const int money = Money();
    const float shown = game::MoneyManager::Instance()->moneyData->VisualValue();
    engine::FindObjectOfType<game::BilletBurst>()->PlayerGainMoney(25);
    EXPECT_EQ(Money(), money + 25) << "credited when the notes leave";
    StepChecked(600);
    EXPECT_FLOAT_EQ(game::MoneyManager::Instance()->moneyData->VisualValue(), shown + 25)
        << "shown as they land";
}

TEST_F(EndToEnd, TheJoystickTakesTheLowerPartOfTheScreenAndRestsInItsMiddle) {
    auto* stick = engine::FindObjectOfType<game::UIJoystick>();
    ASSERT_NE(stick, nullptr);
    auto* area = stick->transform()->parent()->gameObject()->GetComponent<engine::RectTransform>();
    ASSERT_NE(area, nullptr);
    // 900 units of the 1920-unit-tall interface from just above the upgrade cards, across its
    // whole width.
    const float scale = static_cast<float>(engine::Screen::height()) / 1920.0f;
    const auto corners = area->GetWorldCorners();
    const float bottom = corners[0].y / scale;
    EXPECT_GE(bottom, game::kUpgradeCardsTop) << "never over the cards";
    EXPECT_LE(bottom, game::kUpgradeCardsTop + 20) << "from just above them";
    EXPECT_NEAR(corners[1].y - corners[0].y, 900 * scale, 1);
    EXPECT_NEAR(corners[0].x, 0, 1);
    EXPECT_NEAR(corners[2].x, static_cast<float>(engine::Screen::width()), 1);
    const engine::Vector3 rest = stick->transform()->position();
    EXPECT_NEAR(rest.x, engine::Screen::width() / 2.0f, 1);
    EXPECT_NEAR(rest.y, corners[0].y + 900 / 2 * scale, 1) << "in the middle of its area, clear of the edge";

    // A press high in the area takes the stick there; a drag from it deflects the stick.
    const engine::Vector2 press{200, 900 * scale};
    engine::Input::Feed::MouseMove(press);
    engine::Input::Feed::MouseButton(0, true);
    StepChecked(1);
    EXPECT_NEAR(stick->transform()->position().x, press.x, 1) << "the stick comes to the finger";
    EXPECT_NEAR(stick->transform()->position().y, press.y, 1);
    engine::Input::Feed::MouseMove(press + engine::Vector2{-100, 0});
    StepChecked(3);
    const game::JoystickInput record = stick->joystickData->Value();
    EXPECT_TRUE(record.active);
    EXPECT_LT(record.joystick.x, -0.9f) << "pushed to the left";
    engine::Input::Feed::MouseButton(0, false);
    StepChecked(2);
}

TEST_F(EndToEnd, TheJoystickShowsItsDiscAndHandleOnlyWhileHeld) {
    auto* stick = engine::FindObjectOfType<game::UIJoystick>();
    ASSERT_NE(stick, nullptr);
    ASSERT_TRUE(stick->background) << "a disc to show the stick's reach";
    ASSERT_TRUE(stick->handle) << "a handle to show where it is pushed";
    engine::GameObject* disc = stick->background->gameObject();
    engine::GameObject* knob = stick->handle->gameObject();
    auto drawn = [](engine::GameObject* part) {
        auto* image = part->GetComponent<engine::Image>();
        return part->activeInHierarchy() && image != nullptr && image->enabled() && image->color().a > 0.2f;
    };
    EXPECT_FALSE(drawn(disc)) << "nothing at rest";
    EXPECT_FALSE(drawn(knob));
    EXPECT_FALSE(drawn(stick->gameObject())) << "nor the stick's own rectangle";

    const engine::Vector2 press{200, 300};
    engine::Input::Feed::MouseMove(press);
    engine::Input::Feed::MouseButton(0, true);
    StepChecked(1);
    EXPECT_TRUE(drawn(disc)) << "shown while held";
    EXPECT_TRUE(drawn(knob));
    // Well past the rim to the left: the handle sits on the rim, left of the centre.
    engine::Input::Feed::MouseMove(press + engine::Vector2{-100, 0});
    StepChecked(3);
    const float rim = 110 * static_cast<float>(engine::Screen::height()) / 1920.0f;
    const engine::Vector3 offset = knob->transform()->position() - stick->transform()->position();
    EXPECT_NEAR(offset.x, -rim, 1);
    EXPECT_NEAR(offset.y, 0, 1);
    const auto discCorners = stick->background->GetWorldCorners();
    const auto knobCorners = stick->handle->GetWorldCorners();
    // The disc is turned by the stick's orientation (-1 degree, the "any direction" value), which
    // widens its upright bounds a little.
    EXPECT_NEAR(discCorners[2].x - discCorners[0].x, 2 * rim, 3) << "the disc spans the stick's reach";
    EXPECT_LT(knobCorners[2].x - knobCorners[0].x, rim) << "the handle is smaller than the disc";

    engine::Input::Feed::MouseButton(0, false);
    StepChecked(2);
    EXPECT_FALSE(drawn(disc)) << "hidden again once let go";
    EXPECT_FALSE(drawn(knob));
}

TEST_F(EndToEnd, TheJoystickWalksTheWholeAvatar) {
    auto* controller = engine::FindObjectOfType<game::PlayerController>();
    ASSERT_NE(controller, nullptr);
    engine::Transform* avatar = controller->transform();
    auto* capsule = controller->gameObject()->GetComponentInChildren<engine::CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    const engine::Vector3 start = avatar->position();
    const engine::Vector3 capsuleStart = capsule->transform()->position();

    // The stick pushed left and held for a third of a second.
    engine::Input::Feed::MouseMove({200, 250});
    engine::Input::Feed::MouseButton(0, true);
    StepChecked(1);
    engine::Input::Feed::MouseMove({100, 250});
    StepChecked(20);
    engine::Input::Feed::MouseButton(0, false);
    StepChecked(1);

    const engine::Vector3 moved = avatar->position() - start;
    EXPECT_LT(moved.x, -1) << "the avatar walks left, as pushed";
    EXPECT_LT(std::abs(moved.z), std::abs(moved.x) / 4);
    EXPECT_NEAR(engine::math::Distance(capsule->transform()->position() - capsuleStart, moved), 0, 1e-3f)
        << "its body goes with it";
    EXPECT_NEAR(engine::math::Distance(controller->playerPosition->Value(), avatar->position()), 0, 1e-3f)
        << "the shared position is where the avatar is";
    EXPECT_EQ(game::Player::Instance()->transform(), avatar) << "the banknotes fly to the avatar itself";
}

TEST_F(EndToEnd, ReleasesOverNothingChangeNothing) {
    const auto lives = BlockLives();
    // Outside the window, then over the sky above the mine.
    engine::Input::Feed::Click({-50, -50});
    StepChecked(4);
    engine::Input::Feed::Click({270, 955});
    StepChecked(4);
    EXPECT_EQ(Crowd::Instance()->CurrentCrowdState, Crowd::CrowdSelectionEnumeration::NONE);
    StepChecked(120);
    EXPECT_EQ(BlockLives(), lives);
    EXPECT_EQ(Stone(), 0);
}

// The options, from the menu: the game stands still while they are open; sound off silences the
// drill hits and the buttons' clicks while the music is muted on its own switch; both switches
// are kept for the next scene and the next run.
TEST_F(EndToEnd, TheOptionsSwitchesSilenceTheEffectsAndTheMusicAndAreKept) {
    engine_.scenes().LoadScene(game::LevelScene::kSceneName);
    StepChecked(2);
    game::GameUI* ui = game::GameUI::Instance();
    ASSERT_TRUE(ui->GetNode("Menu")->activeInHierarchy());
    TapOn(ui->GetNode("OptionsButton"));
    auto* options = static_cast<game::OptionsWindow*>(game::WindowDirectory::FindWindowById("OptionsWindow"));
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(options->isOpened());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    TapOn(options->m_soundToggle->gameObject());
    TapOn(options->m_musicToggle->gameObject());
    EXPECT_FALSE(options->m_soundToggle->isOn());
    EXPECT_FALSE(options->m_musicToggle->isOn());
    // The back key closes the window on top.
    engine::Input::Feed::Key(engine::KeyCode::Escape, true);
    StepChecked(1);
    engine::Input::Feed::Key(engine::KeyCode::Escape, false);
    StepChecked(30);
    EXPECT_FALSE(options->isOpened());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(ui->GetNode("Menu")->activeInHierarchy()) << "the back key closed the window, not the menu";
    const auto* music = engine::FindObjectOfType<game::LevelMusic>();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->source()->mute());

    ASSERT_TRUE(testing_support::TapMenu());
    StepChecked(2);
    const int drillHits = SoundsPlayed("DrillHit");
    const int clicks = SoundsPlayed("ButtonClick");
    Tap(AMachine());
    Tap(NearTheMine());
    ASSERT_TRUE(RunUntil([&] { return Stone() >= 3; }, 60));
    EXPECT_EQ(SoundsPlayed("DrillHit"), drillHits) << "a drill hit was heard with the sound off";
    TapOn(ui->GetNode("ShopButton"));
    EXPECT_EQ(SoundsPlayed("ButtonClick"), clicks) << "a click was heard with the sound off";

    // The save record keeps the sound switch, the preference store the music's: the next scene
    // shows both off and plays silent.
    EXPECT_FALSE(PGSDK::SaveManager::saveContainer.settings.isSoundsOn);
    std::ifstream saved(PGSDK::SaveManager::SavePath());
    const std::string file((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(file.find("<isSoundsOn>false</isSoundsOn>"), std::string::npos) << file;
    engine_.scenes().LoadScene(game::LevelScene::kSceneName);
    StepChecked(2);
    EXPECT_TRUE(engine::FindObjectOfType<game::LevelMusic>()->source()->mute());
    TapOn(game::GameUI::Instance()->GetNode("OptionsButton"));
    options = static_cast<game::OptionsWindow*>(game::WindowDirectory::FindWindowById("OptionsWindow"));
    ASSERT_TRUE(options->isOpened());
    EXPECT_FALSE(options->m_soundToggle->isOn());
    EXPECT_FALSE(options->m_musicToggle->isOn());
    // The clicks reached the analytics, each named by its window and button.
    std::ifstream analytics(engine::Application::persistentDataPath() / "analytics.jsonl");
    const std::string events((std::istreambuf_iterator<char>(analytics)), std::istreambuf_iterator<char>());
    for (const char* click :
         {"UI:ButtonClicked:Game:OptionsButton", "UI:ButtonClicked:OptionsWindow:SoundToggle",
          "UI:ButtonClicked:OptionsWindow:MusicToggle", "UI:ButtonClicked:Game:ShopButton"})
        EXPECT_NE(events.find(click), std::string::npos) << click << " in\n" << events;
}

TEST(LevelSettings, ABrokenLevelFileNamesTheFileAndTheField) {
    testing_support::TempFolder folder;
    const auto file = folder.path() / "level.json";
    struct Case {
        const char* text;
        const char* field;
    };
    const Case cases[] = {
        {R"({"crowd": {"agentRadius": 0.5}})", "mine"},
        {R"({"mine": {"initialRadiusDistance": 6, "generatedLayerCount": 3, "stoneSize": 1, "rowSpacing": 0,
             "blockLifeStrength": 5}, "crowd": {"agentRadius": 0}})",
         "crowd.agentRadius"},
        {R"({"mine": {"initialRadiusDistance": 6, "generatedLayerCount": 3, "stoneSize": 1, "rowSpacing": 0,
             "blockLifeStrength": 5}, "sellingArea": {"position": [0, 0]}})",
         "sellingArea.position"},
    };
    for (const Case& c : cases) {
        std::ofstream(file) << c.text;
        game::LevelSettings settings;
        const auto error = game::LevelSettings::Load(file, settings);
        ASSERT_TRUE(error.has_value()) << c.text;
        EXPECT_EQ(error->file, file.string());
        EXPECT_EQ(error->field.rfind(c.field, 0), 0u) << error->ToString();
    }
}
