/*
 * Drives a LevelLoader through its public calls and checks what reaches the scene, the stored id,
 * the levelID asset, the labels and the log. A test that needs a starting id stores it before
 * creating the loader, because start-up reads it; SetLevel or LoadLevel then puts a level object
 * under the loader. The templates carry a RecordingLevel, which exposes what Init was given.
 * Destroyed objects go at the end of a frame, so a test calls Step before it expects a replaced
 * level to be gone. The example bank plays a0, a1, a2, b0, b1 for ids 0 to 4, then cycles through
 * a0, a2, b1.
 */
#include "game/progression/LevelLoader.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/DataTables.h"
#include "game/core/ReferenceBase.h"
#include "game/progression/ProgressionNotifications.h"
#include "tests/game/progression/ProgressionTestSupport.h"
#include "tests/support/EngineTest.h"

using namespace game;
using progression_test::MakeBank;
using progression_test::MakeExampleBank;

namespace {

// Stands in for a real level so that tests can see how often Init ran and which chapter it was
// handed, while the base class still does its own part.
class RecordingLevel : public Level {
  public:
    void Init(int levelNumber, std::shared_ptr<LevelData> levelData,
              std::shared_ptr<ChapterData> chapterData) override {
        // The chapter is passed as a copy because it is still needed below, where it is moved into
        // the field; the level data is not used again and can be moved here.
        Level::Init(levelNumber, std::move(levelData), chapterData);
        ++initCalls;
        chapter = std::move(chapterData);
    }
    int initCalls = 0;
    // Tells a plain chapter from its looped copy: both have the same name, so tests compare the
    // pointer.
    std::shared_ptr<ChapterData> chapter;
};

class LevelLoaderTest : public testing_support::EngineTest {
  protected:
    // The tables are reset both before and after each test, so nothing is carried in from an
    // earlier test or left for a later one.
    LevelLoaderTest() { ResetDataTablesForTests(); }
    ~LevelLoaderTest() override { ResetDataTablesForTests(); }

    // Gives every sub-level a template: a RecordingLevel root with a child named after it.
    static void GiveTemplates(LevelsBank& bank) {
        // The name is captured by value because the builder outlives this loop. The child
        // "Mine_<name>" lets a test prove which template an instance was built from.
        for (const auto& chapter : bank.chapters)
            for (const auto& level : chapter->subLevels)
                level->levelPrefab = engine::Prefab::Make(
                    "Template_" + level->name(), [name = level->name()](engine::GameObject& root) {
                        root.AddComponent<RecordingLevel>();
                        engine::GameObject::Create("Mine_" + name, root.transform());
                    });
    }

    // Builds two labels and a loader wired to the bank and levelID. Any stored id must be set
    // before this call: start-up has already run when it returns, without a Step.
    LevelLoader* CreateLoader(std::shared_ptr<LevelsBank> useBank) {
        bank = std::move(useBank);
        // Holds back start-up until the function returns. The loader gets its bank, levelID and
        // labels only after AddComponent, and start-up needs them in place.
        engine::Engine::BuildScope scene;
        for (engine::Text*& label : labels) {
            engine::GameObject* object = engine::GameObject::Create("LevelLabel");
            engine::RectTransform::Require(*object);
            label = object->AddComponent<engine::Text>();
        }
        loader = engine::GameObject::Create("LevelLoader")->AddComponent<LevelLoader>();
        loader->levelsBank = bank;
        loader->levelID = levelID;
        for (engine::Text* label : labels)
            loader->_currentLevelTexts.emplace_back(label);
        return loader;
    }
    LevelLoader* CreateExampleLoader() {
        auto example = MakeExampleBank();
        GiveTemplates(*example);
        return CreateLoader(example);
    }

    // Counts the direct children of the loader, with or without a Level component, so it also sees
    // an instance that GetCurrentLevel does not report.
    int LevelObjects() const { return loader->transform()->childCount(); }
    std::string LoadedName() const {
        Level* level = loader->GetCurrentLevel();
        return level && level->myLevelData ? level->myLevelData->name() : "(none)";
    }
    // Searches the plain chapters only. That is enough for looped levels too, since the looped
    // copies hold the same sub-level assets and pointer comparisons still match. An unknown name
    // gives null, which most callers dereference at once.
    std::shared_ptr<LevelData> SubLevel(const std::string& name) const {
        for (const auto& chapter : bank->chapters)
            for (const auto& level : chapter->subLevels)
                if (level->name() == name) return level;
        return nullptr;
    }

    std::shared_ptr<IntScriptableData> levelID = CreateAsset<IntScriptableData>("LevelID");
    // Kept by the fixture so that tests reach the very assets the loader works on. It is null in
    // the test without a bank, where SubLevel must not be called.
    std::shared_ptr<LevelsBank> bank;
    engine::Text* labels[2] = {nullptr, nullptr};
    LevelLoader* loader = nullptr;
};

// Creation alone resolves id 3 to b0, the fourth plain sub-level, and builds the looped chapters,
// but the labels stay empty until a level is set.
TEST_F(LevelLoaderTest, CreationPublishesTheStoredIdAndLoadsNothing) {
    // Starts from a rate other than 60, so that the check below proves the loader set it.
    engine::Application::setTargetFrameRate(30);
    engine::PlayerPrefs::SetInt("CurrentLevelID", 3);
    CreateExampleLoader();
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(levelID->Value(), 3);
    EXPECT_EQ(loader->GetLevelNumber(), 3);
    EXPECT_EQ(bank->loopedChapters.size(), 2u);
    EXPECT_EQ(loader->GetCurrentLevelData(), SubLevel("b0"));
    EXPECT_EQ(LevelObjects(), 0);
    EXPECT_EQ(loader->GetCurrentLevel(), nullptr);
    EXPECT_EQ(labels[0]->text(), "");
    EXPECT_EQ(LevelLoader::Instance(), loader);
}

TEST_F(LevelLoaderTest, SetLevelPutsTheCurrentSubLevelUnderTheLoaderAndInitsIt) {
    engine::PlayerPrefs::SetInt("CurrentLevelID", 3);
    CreateExampleLoader();
    // The analytics restart their level timer with the level's number.
    std::vector<int> started;
    // The address of the vector serves as the callback's key. The set of listeners is reached
    // through a static call and outlives this test, so the callback must be removed before the
    // vector goes out of scope.
    const CallbackSet<int>::Callback noticed(&started, [&](int number) { started.push_back(number); });
    ProgressionNotifications::LevelStarted().Add(noticed);
    loader->SetLevel();
    ProgressionNotifications::LevelStarted().Remove(noticed);
    EXPECT_EQ(started, std::vector<int>{3});
    ASSERT_EQ(LevelObjects(), 1);
    auto* level = dynamic_cast<RecordingLevel*>(loader->GetCurrentLevel());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->gameObject()->transform()->parent(), loader->transform());
    EXPECT_EQ(level->initCalls, 1);
    EXPECT_EQ(level->currentLevelNumber, 3);
    EXPECT_EQ(level->myLevelData, SubLevel("b0"));
    // At id 3 the plain list is still in use, so Init gets the chapter B of that list and not its
    // looped copy.
    EXPECT_EQ(level->chapter, bank->chapters[1]);
    EXPECT_EQ(loader->lastLevelData, SubLevel("b0"));
    EXPECT_EQ(SubLevel("b0")->levelInstance.get(), level);
    EXPECT_EQ(level->gameObject()->transform()->GetChild(0)->gameObject()->name(), "Mine_b0");
    // Labels count from one: id 3 shows as "Level 4".
    for (engine::Text* label : labels)
        EXPECT_EQ(label->text(), "Level 4");
    EXPECT_EQ(SubLevel("b0")->CurrentState(), LevelState::Current);
    EXPECT_EQ(SubLevel("b1")->CurrentState(), LevelState::NotDone);
    // States are written for the chapter being played only, so a0 in chapter A gets no key
    // although it comes before b0.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(SubLevel("a0")->StateKey()));
}

// Walks ids 1 to 8, across the change from the plain order to the looped cycle at id 5. NextLevel
// only moves the id; SetLevel then swaps the object and refreshes the labels.
TEST_F(LevelLoaderTest, EachLoadReplacesTheLevelObjectItMadeBefore) {
    CreateExampleLoader();
    loader->SetLevel();
    const engine::WeakRef<Level> first = loader->GetCurrentLevel();
    ASSERT_TRUE(first);
    // Indexed by id. After b1 at id 4 the unlooped a1 and b0 drop out, so 5, 6, 7 and 8 give a0,
    // a2, b1 and a0.
    const char* expected[] = {"a0", "a1", "a2", "b0", "b1", "a0", "a2", "b1", "a0"};
    for (int id = 1; id < 9; ++id) {
        loader->NextLevel();
        EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentLevelID"), id);
        EXPECT_EQ(levelID->Value(), id);
        // Moving on alone keeps the old level in place and the old number on show.
        EXPECT_EQ(labels[0]->text(), "Level " + std::to_string(id));
        EXPECT_EQ(LoadedName(), expected[id - 1]);
        loader->SetLevel();
        // The replaced instance goes at the end of the frame; without this Step the count below
        // could still include it.
        Step();
        EXPECT_EQ(LevelObjects(), 1) << "id " << id;
        EXPECT_EQ(LoadedName(), expected[id]) << "id " << id;
        EXPECT_EQ(loader->GetCurrentLevel()->currentLevelNumber, id);
        EXPECT_EQ(labels[1]->text(), "Level " + std::to_string(id + 1));
    }
    // a1 is not looped, so its one instance was replaced long ago; its asset no longer reaches it.
    EXPECT_EQ(SubLevel("a1")->levelInstance.get(), nullptr);
    EXPECT_FALSE(first);
}

// The old level is still alive right after SetLevel, so code running in the same frame can still
// meet it; its sub-level lets go of it once the frame has ended.
TEST_F(LevelLoaderTest, AReplacedInstanceGoesAtTheEndOfTheFrame) {
    CreateExampleLoader();
    loader->SetLevel();
    engine::WeakRef<Level> first = loader->GetCurrentLevel();
    loader->NextLevel();
    loader->SetLevel();
    EXPECT_TRUE(first);
    Step();
    EXPECT_FALSE(first);
    EXPECT_EQ(LevelObjects(), 1);
    EXPECT_EQ(SubLevel("a0")->levelInstance.get(), nullptr);
    EXPECT_EQ(SubLevel("a0")->CurrentState(), LevelState::Done);
    EXPECT_EQ(SubLevel("a1")->CurrentState(), LevelState::Current);
}

// Unlike NextLevel, PreviousLevel refreshes the labels by itself. The id may go below zero: -1 is
// stored as it is and shown as -1 + 1 = 0, while the bank maps it to its first sub-level.
TEST_F(LevelLoaderTest, PreviousLevelFromTheFirstStoresMinusOneAndShowsLevelZero) {
    CreateExampleLoader();
    loader->PreviousLevel();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentLevelID"), -1);
    EXPECT_EQ(levelID->Value(), -1);
    EXPECT_EQ(labels[0]->text(), "Level 0");
    loader->SetLevel();
    EXPECT_EQ(LoadedName(), "a0");
    EXPECT_EQ(loader->GetCurrentLevel()->currentLevelNumber, -1);
}

// Forcing id 6 loads the looped a2 (6 - 5 = 1, the second looped level) and stores 6, but levelID
// keeps 1 and the label shows 1 + 1.
TEST_F(LevelLoaderTest, AForcedLevelIsLoadedAndStoredWhileTheShownNumberStays) {
    engine::PlayerPrefs::SetInt("CurrentLevelID", 1);
    CreateExampleLoader();
    loader->forceLoadLevel = true;
    loader->forcedLevelID = 6;
    loader->SetLevel();
    EXPECT_EQ(LoadedName(), "a2");
    EXPECT_EQ(dynamic_cast<RecordingLevel&>(*loader->GetCurrentLevel()).chapter, bank->loopedChapters[0]);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentLevelID"), 6);
    EXPECT_EQ(levelID->Value(), 1);
    EXPECT_EQ(labels[0]->text(), "Level 2");
    // While forcing is on, the forced id wins over the argument; id 0 would otherwise give a0.
    loader->LoadLevel(0);
    EXPECT_EQ(LoadedName(), "a2");
}

TEST_F(LevelLoaderTest, TheSubLevelNoLongerReachesAnInstanceThatWentWithItsScene) {
    CreateExampleLoader();
    loader->SetLevel();
    // Holding the asset here lets the last check run after the loader has been destroyed, when the
    // loader pointer may no longer be used.
    const auto a0 = SubLevel("a0");
    ASSERT_NE(a0->levelInstance.get(), nullptr);
    engine::Destroy(loader->GetCurrentLevel()->gameObject());
    Step();
    EXPECT_EQ(a0->levelInstance.get(), nullptr);
    EXPECT_EQ(loader->GetCurrentLevel(), nullptr);
    loader->SetLevel();
    EXPECT_EQ(LevelObjects(), 1);

    // The level is a child of the loader and is destroyed with it.
    engine::Destroy(loader->gameObject());
    Step();
    // The bank outlives the scene; its sub-level must not hand out the destroyed level.
    EXPECT_EQ(a0->levelInstance.get(), nullptr);
}

TEST_F(LevelLoaderTest, ALoaderOnABankWithoutLevelsStaysAtZeroAndLoadsNothing) {
    engine::PlayerPrefs::SetInt("CurrentLevelID", 5);
    // Capturing starts before creation because the first error is logged during start-up.
    engine::LogCapture log;
    CreateLoader(MakeBank({{"Empty", {}}}));
    EXPECT_TRUE(log.Contains("[ERROR] LevelsBank TestBank holds no sub-level"));
    EXPECT_EQ(levelID->Value(), 0);
    loader->SetLevel();
    loader->LoadLevel();
    loader->NextLevel();
    EXPECT_EQ(levelID->Value(), 0);
    EXPECT_EQ(LevelObjects(), 0);
    EXPECT_EQ(loader->GetCurrentLevel(), nullptr);
    // The stored 5 survives although levelID falls to 0, so progress is not lost to an empty bank.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentLevelID"), 5);
    EXPECT_TRUE(log.Contains("[ERROR] LevelLoader: level bank TestBank has no level to load"));
}

// With two plain levels and none looped, id 2 has nothing to map to. NextLevel leaves both the id
// and the stored value at 1, and LoadLevel(2) still ends with a single a1 in the scene.
TEST_F(LevelLoaderTest, MovingPastTheLastPlainLevelOfABankWithNothingLoopedIsRefused) {
    auto plain = MakeBank({{"A", {{"a0", false}, {"a1", false}}}});
    GiveTemplates(*plain);
    engine::PlayerPrefs::SetInt("CurrentLevelID", 1);
    CreateLoader(plain);
    loader->SetLevel();
    engine::LogCapture log;
    loader->NextLevel();
    EXPECT_TRUE(log.Contains("[ERROR] LevelsBank TestBank flags no sub-level isLooped"));
    EXPECT_EQ(levelID->Value(), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentLevelID"), 1);
    loader->LoadLevel(2);
    Step();
    EXPECT_EQ(LevelObjects(), 1);
    EXPECT_EQ(LoadedName(), "a1");
}

// INT_MAX + 1 does not fit an int, so moving on is refused with an error, and the label has to be
// computed in a wider type to show 2147483648.
TEST_F(LevelLoaderTest, TheLargestIdDoesNotWrapWhenMovedOnOrShown) {
    engine::PlayerPrefs::SetInt("CurrentLevelID", INT_MAX);
    CreateExampleLoader();
    engine::LogCapture log;
    loader->NextLevel();
    EXPECT_TRUE(log.Contains("[ERROR]"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentLevelID"), INT_MAX);
    EXPECT_EQ(levelID->Value(), INT_MAX);
    loader->SetLevel();
    EXPECT_EQ(labels[0]->text(), "Level " + std::to_string(static_cast<long long>(INT_MAX) + 1));
}

TEST_F(LevelLoaderTest, BrokenTemplatesAndLabelsAreReportedOrSkipped) {
    CreateExampleLoader();
    // Templates may be swapped after creation because the loader looks them up when it loads.
    SubLevel("a0")->levelPrefab = engine::Prefab::Make("Bare", [](engine::GameObject&) {});
    SubLevel("a1")->levelPrefab = nullptr;
    SubLevel("a1")->levelTemplate = "Mine_a1";
    // From here on only labels[1] may be read; the loader has to pass over its reference to the
    // destroyed label.
    engine::Destroy(labels[0]->gameObject());
    Step();
    engine::LogCapture log;
    loader->SetLevel();
    EXPECT_TRUE(
        log.Contains("[ERROR] LevelLoader: level template Bare of sub-level a0 carries no Level component"));
    // The bare instance was placed under the loader even though it has no Level to report.
    EXPECT_EQ(LevelObjects(), 1);
    EXPECT_EQ(loader->GetCurrentLevel(), nullptr);
    loader->NextLevel();
    loader->SetLevel();
    Step();
    EXPECT_TRUE(log.Contains("[ERROR] LevelLoader: sub-level a1 has no level template (\"Mine_a1\")"));
    // Loading a1 places nothing, yet the bare object left by a0 is cleared away all the same.
    EXPECT_EQ(LevelObjects(), 0);
    loader->NextLevel();
    loader->SetLevel();
    EXPECT_EQ(LoadedName(), "a2");
    EXPECT_EQ(labels[1]->text(), "Level 3");
}

TEST_F(LevelLoaderTest, ALoaderWithoutABankReportsItAndDoesNothing) {
    engine::LogCapture log;
    CreateLoader(nullptr);
    loader->NextLevel();
    loader->PreviousLevel();
    loader->SetLevel();
    // The bound matches one report at start-up plus one for each of the three calls, and leaves
    // room for a call that reports more than once.
    EXPECT_GE(log.Count("[ERROR] LevelLoader on LevelLoader has no level bank"), 4);
    EXPECT_EQ(LevelObjects(), 0);
    EXPECT_EQ(loader->GetCurrentLevelData(), nullptr);
}

}  // namespace
