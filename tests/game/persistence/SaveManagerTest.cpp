// The save manager: setting up the shared record at the first and later starts, the write
// interval, failed and unreadable files, the level time, and a second manager.
#include "game/persistence/SaveManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/EngineTest.h"

namespace {

using PGSDK::SaveContainer;
using PGSDK::SaveManager;

// Binary mode keeps line endings as they are, so two results can be compared byte for byte. A file
// that cannot be opened gives an empty text.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "Save.s." followed by the seconds of the clock.
bool IsTimeStamped(const std::string& name) {
    const std::string prefix = "Save.s.";
    // A name that is just the prefix is refused here, because the search for a non-digit below
    // would find nothing in it and accept it. "Save.s.123" passes, "Save.s.12-1" does not.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    return name.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

// Switched on before the engine starts, so that its clock starts at exactly 0.
struct ManualClock {
    ManualClock() { engine::Time::UseManualClock(); }
};

class SaveManagerTest : public ::testing::Test {
  protected:
    // The engine member already exists when this body runs, but no manager does before
    // AddManager(), so the data path is set in time for the first read of the save.
    SaveManagerTest() {
        SaveManager::ResetStaticState();
        engine::Application::SetPersistentDataPath(folder_.path());
    }
    ~SaveManagerTest() override {
        // The engine goes first, and its managers with it, so the static record is cleared after
        // the last component that works on it.
        engine_.reset();
        SaveManager::ResetStaticState();
    }

    SaveManager* AddManager() {
        return engine::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
    }
    // A later start of the game on the same data folder.
    void Restart() {
        // Only the engine is replaced, and the folder stays. The static record is not reset here,
        // so values from the file seen after a restart show that the new manager's start reads it.
        engine_.reset();
        engine_.emplace();
    }
    // At the default step, 60 frames make one second of game time.
    void Step(int frames = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i)
            engine_->Step(dt);
    }
    std::filesystem::path SaveFile() const { return folder_.path() / "Save.s"; }
    // Loads into a separate record, so looking at the file never disturbs the shared one. The
    // result is empty when there is no readable file.
    std::optional<SaveContainer> OnDisk() const { return SaveContainer::Load(SaveFile()); }
    // What the folder holds besides the save file itself.
    std::vector<std::filesystem::path> OtherFiles() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
            if (entry.path().filename() != "Save.s") files.push_back(entry.path());
        return files;
    }

    // Members are built in the order they are declared: the clock is switched to manual before the
    // engine starts, and the folder outlives the engine.
    ManualClock clock_;
    testing_support::TempFolder folder_;
    std::optional<engine::Engine> engine_{std::in_place};
};

TEST_F(SaveManagerTest, FirstStartMakesAFreshRecordAndWritesNothing) {
    AddManager();
    const SaveContainer& r = SaveManager::saveContainer;
    EXPECT_TRUE(r.isFirstLaunch);
    EXPECT_EQ(r.appVersion, engine::Application::version());
    EXPECT_EQ(r.progression.level, 1);
    EXPECT_EQ(r.progression.coins, 0);
    EXPECT_TRUE(r.settings.isVibrationsOn);
    EXPECT_TRUE(r.settings.isSoundsOn);
    // Half a second of frames shows that neither the manager's start nor its updates write the
    // file.
    Step(30);
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));

    ASSERT_TRUE(SaveManager::Save(true));
    const auto disk = OnDisk();
    ASSERT_TRUE(disk);
    EXPECT_TRUE(disk->isFirstLaunch);
    EXPECT_EQ(disk->appVersion, engine::Application::version());
}

TEST_F(SaveManagerTest, SecondStartReadsTheFileAndMarksTheRecord) {
    SaveContainer old;
    // A version unlike the running one makes its replacement in the record visible.
    old.appVersion = "0.0.1-old";
    old.progression.coins = 99;
    old.progression.stoneBlockMined = 5;
    ASSERT_TRUE(old.Save(SaveFile()));
    // Kept to show that reading an older save changes the record in memory and leaves the file
    // alone.
    const std::string bytes = ReadFile(SaveFile());

    AddManager();
    const SaveContainer& r = SaveManager::saveContainer;
    EXPECT_FALSE(r.isFirstLaunch);
    EXPECT_EQ(r.appVersion, engine::Application::version());
    EXPECT_EQ(r.progression.coins, 99);
    EXPECT_EQ(r.progression.stoneBlockMined, 5);
    // Both changes wait for the next write.
    EXPECT_EQ(ReadFile(SaveFile()), bytes);
    ASSERT_TRUE(SaveManager::Save(true));
    EXPECT_FALSE(OnDisk()->isFirstLaunch);
    EXPECT_EQ(OnDisk()->appVersion, engine::Application::version());
}

TEST_F(SaveManagerTest, ProgressWrittenInOneRunIsThereInTheNext) {
    AddManager();
    SaveManager::saveContainer.progression.stoneBlockMined = 5;
    // Sounds are on in a fresh record, so false after the restart must have come from the file.
    SaveManager::saveContainer.settings.isSoundsOn = false;
    ASSERT_TRUE(SaveManager::Save(true));
    Restart();
    AddManager();
    EXPECT_FALSE(SaveManager::saveContainer.isFirstLaunch);
    EXPECT_EQ(SaveManager::saveContainer.progression.stoneBlockMined, 5);
    EXPECT_FALSE(SaveManager::saveContainer.settings.isSoundsOn);
}

struct ThrottleCase {
    const char* name;
    double forcedAt;  // real time of a forced write before the request; < 0 for none
    double gap;       // real time from that write (or from the start) to the request
    bool writes;
};

// The write cases below run on the ordinary fixture, each with a new folder and a clock at 0.
class SaveThrottle : public SaveManagerTest, public ::testing::WithParamInterface<ThrottleCase> {};

TEST_P(SaveThrottle, UnforcedRequestWritesOnlyAfterTheInterval) {
    const ThrottleCase& c = GetParam();
    AddManager();
    double start = 0;
    if (c.forcedAt >= 0) {
        engine::Time::AdvanceManualClock(c.forcedAt);
        ASSERT_TRUE(SaveManager::Save(true));
        start = c.forcedAt;
    }
    // The interval counts from the last write, or from 0 when there has been none, so both kinds
    // of case begin at a known time.
    ASSERT_EQ(engine::Time::realtimeSinceStartup(), start);
    // Game time stands still: only real time counts.
    engine::Time::setTimeScale(0);
    engine::Time::AdvanceManualClock(c.gap);
    SaveManager::saveContainer.progression.coins = 1234;
    EXPECT_EQ(SaveManager::Save(false), c.writes);
    const auto disk = OnDisk();
    // In the forced cases a file exists before the request, so its contents decide whether a write
    // took place, not its presence.
    EXPECT_EQ(disk && disk->progression.coins == 1234, c.writes);
    if (c.writes) return;
    // A dropped request is not deferred.
    Step(600);
    // Still empty in the cases without a forced write, as nothing has been written at all; hence
    // the check before the coins are read.
    const auto later = OnDisk();
    EXPECT_FALSE(later && later->progression.coins == 1234);
    engine::Time::setTimeScale(1);
}

// Each group lies just below, on and just above the interval of 10 s, which must be exceeded and
// not merely reached. With a write at 3.0, a request at 13.0 is dropped and one at 13.1 is
// written.
INSTANTIATE_TEST_SUITE_P(Gaps, SaveThrottle,
                         ::testing::Values(ThrottleCase{"Start9_9", -1, 9.9, false},
                                           ThrottleCase{"Start10_0", -1, 10.0, false},
                                           ThrottleCase{"Start10_1", -1, 10.1, true},
                                           ThrottleCase{"Forced9_9", 3.0, 9.9, false},
                                           ThrottleCase{"Forced10_0", 3.0, 10.0, false},
                                           ThrottleCase{"Forced10_1", 3.0, 10.1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveManagerTest, ForcedWritesAlwaysWriteAndOpenANewInterval) {
    AddManager();
    for (int coins : {1, 2, 3}) {
        SaveManager::saveContainer.progression.coins = coins;
        ASSERT_TRUE(SaveManager::Save(true));
        EXPECT_EQ(OnDisk()->progression.coins, coins);
    }
    // The forced writes above took place at time 0, so this request comes 10.1 s after the last of
    // them and passes.
    engine::Time::AdvanceManualClock(10.1);
    ASSERT_TRUE(SaveManager::Save(false));
    // 0.2 s after an unforced write, a forced one still writes; an unforced one does not.
    engine::Time::AdvanceManualClock(0.2);
    SaveManager::saveContainer.progression.coins = 4;
    // An unforced write starts a new interval too: 0.2 s later the request is refused and the file
    // keeps 3 coins.
    EXPECT_FALSE(SaveManager::Save(false));
    EXPECT_EQ(OnDisk()->progression.coins, 3);
    EXPECT_TRUE(SaveManager::Save(true));
    EXPECT_EQ(OnDisk()->progression.coins, 4);
    // The forced write moved the start of the interval to the present time.
    EXPECT_EQ(SaveManager::lastTimeSavedForTests(), engine::Time::realtimeSinceStartup());
}

TEST_F(SaveManagerTest, FailedWriteKeepsTheOldFileAndTheRecordAndTellsTheCaller) {
    AddManager();
    SaveManager::saveContainer.progression.coins = 10;
    ASSERT_TRUE(SaveManager::Save(true));
    const std::string before = ReadFile(SaveFile());
    std::filesystem::path blocker = SaveFile();
    blocker += ".tmp";
    // The save is first written to this temporary path. A directory of that name keeps the file
    // from being opened, so the write fails before it can touch the old save.
    std::filesystem::create_directory(blocker);

    SaveManager::saveContainer.progression.coins = 20;
    engine::LogCapture log;
    EXPECT_FALSE(SaveManager::Save(true));
    EXPECT_EQ(log.Count("[ERROR]"), 1);
    EXPECT_TRUE(log.Contains(blocker.string()));
    EXPECT_EQ(ReadFile(SaveFile()), before);
    // A failed write does not roll the record back: the 20 coins stay in memory for the next
    // attempt.
    EXPECT_EQ(SaveManager::saveContainer.progression.coins, 20);

    // Once the path is free, the same record is written without being set again.
    std::filesystem::remove(blocker);
    EXPECT_TRUE(SaveManager::Save(true));
    EXPECT_EQ(OnDisk()->progression.coins, 20);
}

TEST_F(SaveManagerTest, UnreadableFileIsMovedAsideForAFreshRecord) {
    SaveContainer good;
    // If the cut-off text below were accepted in part, the record could show 1048576 coins where a
    // fresh one has 0.
    good.progression.coins = 1 << 20;
    const std::string goodText = good.ToXml();
    // The other texts include one cut off before its end, one that is no XML, one with a different
    // root element, and one with a word where the level's number belongs.
    const std::string cases[] = {
        "",
        goodText.substr(0, goodText.size() - 30),
        "not xml at all",
        "<?xml version=\"1.0\"?><SaveFile><coins>3</coins></SaveFile>",
        "<SaveContainer><progression><level>two</level></progression></SaveContainer>",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        Restart();
        // Clears what the previous pass moved aside, so that exactly one other file is expected
        // after each start.
        for (const auto& file : OtherFiles())
            std::filesystem::remove(file);
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the manager starts.
        std::ofstream(SaveFile(), std::ios::binary) << bytes;

        engine::LogCapture log;
        AddManager();
        const SaveContainer& r = SaveManager::saveContainer;
        EXPECT_TRUE(r.isFirstLaunch);
        EXPECT_EQ(r.appVersion, engine::Application::version());
        EXPECT_EQ(r.progression.coins, 0);

        // The file is moved and not copied: its old path is free for the next save, and the bytes
        // live on under the new name.
        EXPECT_FALSE(std::filesystem::exists(SaveFile()));
        const auto others = OtherFiles();
        ASSERT_EQ(others.size(), 1u);
        const std::string aside = others[0].filename().string();
        EXPECT_TRUE(IsTimeStamped(aside)) << aside;
        EXPECT_EQ(ReadFile(others[0]), bytes);
        EXPECT_EQ(log.Count("[ERROR]"), 1);
        EXPECT_TRUE(log.Contains(SaveFile().string()));
        EXPECT_TRUE(log.Contains(others[0].string()));

        ASSERT_TRUE(SaveManager::Save(true));
        EXPECT_TRUE(OnDisk());
    }
}

TEST_F(SaveManagerTest, MovingAsideNeverOverwritesAnEarlierFile) {
    // Two unreadable files within one second of each other.
    for (int i = 0; i < 2; ++i) {
        // The clock's seconds alone would give both files the same name, so the second move has to
        // find another one.
        Restart();
        std::ofstream(SaveFile(), std::ios::binary) << "broken " << i;
        AddManager();
    }
    std::vector<std::string> kept;
    for (const auto& file : OtherFiles())
        kept.push_back(ReadFile(file));
    // A directory is listed in no particular order, so the contents are sorted before they are
    // compared.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"broken 0", "broken 1"}));
}

TEST_F(SaveManagerTest, ClearWithoutAWriteLeavesTheOldFile) {
    SaveContainer old;
    old.progression.coins = 500;
    old.progression.level = 4;
    ASSERT_TRUE(old.Save(SaveFile()));
    const std::string bytes = ReadFile(SaveFile());
    AddManager();
    // Clear() replaces only the record in memory. The file keeps its 500 coins, and the next start
    // brings them back.
    SaveManager::Clear();
    EXPECT_EQ(SaveManager::saveContainer.progression.coins, 0);
    EXPECT_EQ(SaveManager::saveContainer.progression.level, 1);
    EXPECT_TRUE(SaveManager::saveContainer.isFirstLaunch);
    EXPECT_EQ(SaveManager::saveContainer.appVersion, engine::Application::version());
    Step(30);
    EXPECT_EQ(ReadFile(SaveFile()), bytes);
    Restart();
    AddManager();
    EXPECT_EQ(SaveManager::saveContainer.progression.coins, 500);
    EXPECT_EQ(SaveManager::saveContainer.progression.level, 4);
}

TEST_F(SaveManagerTest, WriteBeforeAnyManagerKeepsTheProgressInTheFile) {
    SaveContainer old;
    old.progression.coins = 500;
    ASSERT_TRUE(old.Save(SaveFile()));
    engine::LogCapture log;
    // With no manager to have read the file, the save loads it first. Writing the untouched record
    // straight away would replace the 500 coins with 0.
    ASSERT_TRUE(SaveManager::Save(true));
    EXPECT_TRUE(log.Contains("[WARNING]"));
    EXPECT_EQ(SaveManager::saveContainer.progression.coins, 500);
    EXPECT_EQ(OnDisk()->progression.coins, 500);
    EXPECT_FALSE(OnDisk()->isFirstLaunch);

    // Cleared on purpose, the fresh record is what reaches the file.
    Restart();
    // Clear() counts as setting up the record, so the save that follows does not load the file and
    // the 0 coins replace the 500.
    SaveManager::Clear();
    ASSERT_TRUE(SaveManager::Save(true));
    EXPECT_EQ(OnDisk()->progression.coins, 0);
    EXPECT_TRUE(OnDisk()->isFirstLaunch);
}

TEST_F(SaveManagerTest, LevelTimeFollowsTheScaledTimeStep) {
    struct Case {
        float timeScale;
        float grows;  // over 60 frames of 1/60 s
    };
    AddManager();
    // 0 comes after each running scale, so the time has to stop, go on and stop again. At 0.5, 60
    // frames of 1/60 s add 0.5 s.
    for (const Case c : {Case{1, 1.0f}, Case{0, 0.0f}, Case{0.5f, 0.5f}, Case{0, 0.0f}}) {
        SCOPED_TRACE(c.timeScale);
        engine::Time::setTimeScale(c.timeScale);
        // The duration keeps adding up over the cases, so each one measures only its own growth.
        const float before = SaveManager::saveContainer.progression.levelDuration;
        Step(60);
        const float grown = SaveManager::saveContainer.progression.levelDuration - before;
        // A stopped clock adds exactly nothing, while 60 rounded steps need a tolerance.
        if (c.grows == 0) {
            EXPECT_EQ(grown, 0.0f);
        } else {
            EXPECT_NEAR(grown, c.grows, 1e-4f);
        }
    }
    engine::Time::setTimeScale(1);
}

TEST_F(SaveManagerTest, SurvivesSceneLoads) {
    SaveManager* manager = AddManager();
    // The manager moves its object into the kept scene, whose objects stay when another scene is
    // loaded.
    EXPECT_EQ(manager->gameObject()->scene(), engine_->scenes().keptScene());
}

TEST_F(SaveManagerTest, SecondManagerKeepsTheUnwrittenChanges) {
    AddManager();
    SaveManager::saveContainer.progression.coins = 5;
    ASSERT_TRUE(SaveManager::Save(true));
    // The file still holds 5 coins, so a second manager that read it again would lose the 77 and
    // also turn isFirstLaunch to false.
    SaveManager::saveContainer.progression.coins = 77;
    SaveManager* second = AddManager();
    EXPECT_EQ(SaveManager::saveContainer.progression.coins, 77);
    EXPECT_TRUE(SaveManager::saveContainer.isFirstLaunch);
    EXPECT_EQ(second->gameObject()->scene(), engine_->scenes().keptScene());

    // The level time is counted once, and by the second once the first is gone.
    Step(60);
    // Two managers each adding their frames would give 2 seconds here.
    EXPECT_NEAR(SaveManager::saveContainer.progression.levelDuration, 1.0f, 1e-4f);
    engine::GameObject* first = nullptr;
    // Looks for the first manager's object as the root that is not the second's. This relies on
    // the kept scene holding just these two roots, since one without a manager would match as
    // well.
    for (const auto& root : engine_->scenes().keptScene()->roots())
        if (root->GetComponent<SaveManager>() != second) first = root.get();
    ASSERT_NE(first, nullptr);
    engine::Destroy(first);
    Step(60);
    // The second manager adds another second to the first one's. The tolerance is wider because
    // more rounded steps have been added up.
    EXPECT_NEAR(SaveManager::saveContainer.progression.levelDuration, 2.0f, 1e-3f);
}

}  // namespace
