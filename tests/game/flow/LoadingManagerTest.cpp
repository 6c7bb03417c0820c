/*
 * Drives the loading manager through whole loads and checks what they leave behind: states passed,
 * active scene, current level, events and log lines. StartLoading either refuses or hands out a
 * shared progress and blocks further loads; the work then runs in routines while the test steps
 * the engine, and the progress is closed at the end in success and in error alike. An error can
 * start a second load that falls back to another level, whereas a failing optional step is logged
 * and the load goes on. The last tests use the progress object alone.
 */
#include "game/flow/LoadingManager.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

#include "tests/game/flow/LoadingTestSupport.h"

using namespace game;
using loading_test::kFrame;
using loading_test::Level;
using loading_test::LoadingTest;

namespace {

using States = std::vector<LoadingStates>;

// The history of a successful run has to equal this whole list, even when optional steps are left
// out. Passing a state and counting a step are therefore two things: without memory cleaning the
// run still shows all twelve states but counts four steps.
const States kEveryState = {
    LoadingStates::Started,
    LoadingStates::PreStartCallbackCompleted,
    LoadingStates::LoadingScreenFadeInCompleted,
    LoadingStates::LoadingStartedCallbackCompleted,
    LoadingStates::EmptySceneLoaded,
    LoadingStates::UnusedAssetsUnloaded,
    LoadingStates::CustomActionsBeforeLoadingNextSceneCompleted,
    LoadingStates::NewSceneLoaded,
    LoadingStates::NewSceneInitialized,
    LoadingStates::LoadingScreenFadeOutCompleted,
    LoadingStates::FinishedCallbackCompleted,
    LoadingStates::Finished,
};

// A step that waits a frame and notes that it ran.
LoadingSettings::Step NotingStep(std::vector<std::string>& journal, std::string name) {
    // The journal is held by reference and must outlive the load. The captures live in the lambda
    // object and not in the routine's frame, so the settings that hold the lambda must stay alive
    // while the routine uses them.
    return [&journal, name](LoadingSettings&, LoadingProgress&,
                            const std::shared_ptr<LevelInfo>&) -> engine::Routine {
        journal.push_back(name);
        co_await engine::NextFrame{};
    };
}

struct StepCase {
    const char* name;
    // Which optional parts are switched on. The flag clean differs from the rest: it is on in the
    // default case and stands for two steps, not one.
    bool pre, started, clean, custom, finished;
    // Steps worked out from the settings before the load and, in a real run, also the steps
    // counted by its end.
    int expected;
};
// Named in test output by its name (its padding would be printed as bytes otherwise).
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadingSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(LoadingSteps, TheExpectedCountHasOneStepPerPresentStep) {
    const StepCase& c = GetParam();
    LoadingSettings settings;
    // Empty on purpose of the count: only the presence of a callback matters to this test, not
    // what it does.
    auto step = [](LoadingSettings&, LoadingProgress&, const std::shared_ptr<LevelInfo>&) -> engine::Routine {
        co_return;
    };
    if (c.pre) settings.PreLoadingStarts = step;
    if (c.started) settings.LoadingStarted = step;
    settings.CleanMemoryBetweenScenes = c.clean;
    // This callback takes a response in place of the level, so the shared lambda above does not
    // fit it.
    if (c.custom)
        settings.LoadingCustomActionsBeforeLoadingNextScene =
            [](LoadingSettings&, LoadingProgress&, LoadingCustomActionsResponse&) -> engine::Routine {
            co_return;
        };
    if (c.finished) settings.LoadingFinished = step;
    EXPECT_EQ(LoadingManager::ExpectedSteps(settings), c.expected);
}

// Four steps are fixed and cleaning adds two, which makes the default 6. Each callback adds one:
// LoadingStarted alone gives 7, and Everything gives 4 + 2 + 4 = 10.
INSTANTIATE_TEST_SUITE_P(EachOptionalStep, LoadingSteps,
                         ::testing::Values(StepCase{"Default", false, false, true, false, false, 6},
                                           StepCase{"PreLoadingStarts", true, false, true, false, false, 7},
                                           StepCase{"LoadingStarted", false, true, true, false, false, 7},
                                           StepCase{"NoMemoryCleaning", false, false, false, false, false, 4},
                                           StepCase{"CustomActions", false, false, true, true, false, 7},
                                           StepCase{"LoadingFinished", false, false, true, false, true, 7},
                                           StepCase{"Everything", true, true, true, true, true, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same variants run for real: every state in order, each present step run once, and the
// progress ending at exactly 1 with no warning about too many steps.
class LoadingRun : public LoadingTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(LoadingRun, ReachesEveryStateInOrderAndEndsAtExactlyOne) {
    const StepCase& c = GetParam();
    Boot();
    // Built from scratch and not copied from the manager's defaults, so the screen has to be
    // filled in by hand.
    auto settings = std::make_shared<LoadingSettings>();
    settings->LoadingScreen = screen;
    settings->CleanMemoryBetweenScenes = c.clean;
    // The steps write here through a reference, so the load has to be run to its end before this
    // test returns.
    std::vector<std::string> ran;
    if (c.pre) settings->PreLoadingStarts = NotingStep(ran, "pre");
    if (c.started) settings->LoadingStarted = NotingStep(ran, "started");
    if (c.custom)
        settings->LoadingCustomActionsBeforeLoadingNextScene =
            [&ran](LoadingSettings&, LoadingProgress&, LoadingCustomActionsResponse&) -> engine::Routine {
            ran.push_back("custom");
            co_await engine::NextFrame{};
        };
    if (c.finished) settings->LoadingFinished = NotingStep(ran, "finished");

    std::shared_ptr<LoadingProgress> progress;
    ASSERT_TRUE(LoadingManager::StartLoading(Level("Other", "Other"), settings, progress));
    ASSERT_NE(progress, nullptr);
    // The lock is set inside StartLoading, before the engine has taken another frame, so a second
    // call in the same frame is refused as well.
    EXPECT_TRUE(LoadingManager::Instance()->m_loadingDisabled);
    RunLoad(progress);

    EXPECT_EQ(progress->history(), kEveryState);
    EXPECT_EQ(progress->CurrentState(), LoadingStates::Finished);
    EXPECT_EQ(progress->loadingSteps(), c.expected);
    // The count reached must equal the count foreseen. With fewer steps the progress would stop
    // short of 1, as 5 of 6 would; with more, the warning checked below would be logged.
    EXPECT_EQ(progress->currentSteps(), c.expected);
    EXPECT_EQ(progress->Progress(), 1.0f);
    EXPECT_FALSE(log.Contains("[WARNING] Current steps major than max steps"));
    std::vector<std::string> expectedRan;
    // The pairs stand in the order in which the pipeline runs the steps, so the comparison checks
    // the order as well as the single run of each.
    for (const auto& [present, name] : {std::pair{c.pre, "pre"}, std::pair{c.started, "started"},
                                        std::pair{c.custom, "custom"}, std::pair{c.finished, "finished"}})
        if (present) expectedRan.push_back(name);
    EXPECT_EQ(ran, expectedRan);
    EXPECT_EQ(ActiveScene(), "Other");
    // The lock has to be lifted by the end, or no later load could start.
    EXPECT_FALSE(LoadingManager::Instance()->m_loadingDisabled);
}

// The rows repeat those of LoadingSteps, so a new optional step needs a row in both tables to have
// its count and its run checked.
INSTANTIATE_TEST_SUITE_P(EachOptionalStep, LoadingRun,
                         ::testing::Values(StepCase{"Default", false, false, true, false, false, 6},
                                           StepCase{"PreLoadingStarts", true, false, true, false, false, 7},
                                           StepCase{"LoadingStarted", false, true, true, false, false, 7},
                                           StepCase{"NoMemoryCleaning", false, false, false, false, false, 4},
                                           StepCase{"CustomActions", false, false, true, true, false, 7},
                                           StepCase{"LoadingFinished", false, false, true, false, true, 7},
                                           StepCase{"Everything", true, true, true, true, true, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadingTest, ADefaultLoadReplacesTheSceneSetsTheLevelAndTellsItsListeners) {
    Boot();
    const auto level = Level("Other", "Other");
    std::vector<std::string> heard;
    // Only the address of this variable matters: it is the key under which the listeners are added
    // and later removed.
    const int listener = 0;
    LoadingManager::OnLoadingStarted().Add(
        {&listener, [&](const LoadingSettings&, const LoadingProgress& p, const LevelInfo* l) {
             heard.push_back("started " + std::string(LoadingStateName(p.CurrentState())) + " " + l->name());
         }});
    LoadingManager::OnLoadingFinished().Add(
        {&listener, [&](bool error, const LoadingSettings&, const LoadingProgress& p, const LevelInfo* l) {
             heard.push_back("finished " + std::string(error ? "error " : "ok ") +
                             std::string(LoadingStateName(p.CurrentState())) + " " + l->name());
         }});
    std::shared_ptr<LoadingProgress> progress;
    ASSERT_TRUE(LoadingManager::StartLoading(level, progress));
    // With no settings passed, the manager uses its default object itself; the pointers are
    // compared, not the contents.
    EXPECT_EQ(LoadingManager::CurrentLoadingSettings(), LoadingManager::Instance()->m_defaultLoadingSettings);
    EXPECT_EQ(LoadingManager::CurrentLevel(), nullptr);  // written only as the scene load begins
    RunLoad(progress);
    // The lambdas given here are empty because the listener's address is what identifies the
    // entry. The removal has to happen before the test returns, since the added lambdas refer to
    // its local variables.
    LoadingManager::OnLoadingStarted().Remove(
        {&listener, [](const LoadingSettings&, const LoadingProgress&, const LevelInfo*) {}});
    LoadingManager::OnLoadingFinished().Remove(
        {&listener, [](bool, const LoadingSettings&, const LoadingProgress&, const LevelInfo*) {}});

    // The started event comes while the state is still Started, and the finished event only after
    // the state has become Finished.
    EXPECT_EQ(heard, (std::vector<std::string>{"started Started Other", "finished ok Finished Other"}));
    EXPECT_EQ(LoadingManager::CurrentLevel(), level);
    EXPECT_EQ(ActiveScene(), "Other");
    EXPECT_EQ(engine_.scenes().sceneCount(), 1);  // neither "Start" nor "Empty" is left
    EXPECT_EQ(progress->Progress(), 1.0f);
    EXPECT_EQ(progress->loadingSteps(), 6);
    EXPECT_TRUE(progress->closed());
}

TEST_F(LoadingTest, TheScreenIsDestroyedAfterANormalFinishSoTheNextLoadMakesAFreshOne) {
    Boot();
    // Instance ids are kept instead of pointers, because a new screen may be given the address of
    // a destroyed one.
    std::vector<int64_t> screens;
    for (const char* scene : {"Other", "Start"}) {
        std::shared_ptr<LoadingProgress> progress;
        ASSERT_TRUE(LoadingManager::StartLoading(Level(scene, scene), progress));
        // One frame is enough for the load to have put its screen into the scene.
        Step(1, kFrame);
        auto* open = engine::FindObjectOfType<LoadingScreen>();
        ASSERT_NE(open, nullptr);
        screens.push_back(open->GetInstanceID());
        RunLoad(progress);
        Step(1, kFrame);  // destruction lands at the frame's end
        EXPECT_EQ(ScreensLeft(), 0u);
        EXPECT_EQ(ActiveScene(), scene);
    }
    EXPECT_NE(screens[0], screens[1]);
}

TEST_F(LoadingTest, WithoutAnyScreenTheLoadGoesOnWithItsError) {
    // Cleared ahead of Boot, so that the manager comes up without a default screen.
    screen = nullptr;
    Boot();
    std::shared_ptr<LoadingProgress> progress;
    ASSERT_TRUE(LoadingManager::StartLoading(Level("Other", "Other"), progress));
    RunLoad(progress);
    EXPECT_TRUE(log.Contains(
        "[ERROR] You need to setup a default loading screen or a custom one. Loading will continue."));
    EXPECT_EQ(ActiveScene(), "Other");
    EXPECT_EQ(progress->Progress(), 1.0f);
}

TEST_F(LoadingTest, StartingWithoutAManagerIsRefused) {
    // The scene is loaded directly and not through Boot, so no manager exists.
    engine_.scenes().LoadScene("Start");
    Step();
    std::shared_ptr<LoadingProgress> progress;
    EXPECT_FALSE(LoadingManager::StartLoading(Level("Other", "Other"), progress));
    // A refused start leaves the caller's pointer null, so it can't be taken for a running load.
    EXPECT_EQ(progress, nullptr);
    EXPECT_TRUE(
        log.Contains("[ERROR] In order to use the Loading system you need to have the component "
                     "LoadingManager in the scene."));
    // A few frames more show that nothing was queued to happen later.
    Step(3);
    EXPECT_EQ(ActiveScene(), "Start");
}

TEST_F(LoadingTest, ASecondLoadWhileOneRunsIsRefusedWithItsReason) {
    Boot();
    std::shared_ptr<LoadingProgress> first, second;
    ASSERT_TRUE(LoadingManager::StartLoading(Level("Other", "Other"), first));
    // Moves the first load past its first frame, so the second request meets one that is really
    // under way.
    Step(1, kFrame);
    EXPECT_FALSE(LoadingManager::StartLoading(Level("Level", "Level"), second));
    EXPECT_EQ(second, nullptr);
    EXPECT_TRUE(log.Contains("[WARNING] Loading can't be started. Reason: Loading in progress"));
    RunLoad(first);
    EXPECT_EQ(ActiveScene(), "Other");
    EXPECT_EQ(LoadingManager::CurrentLevel()->name(), "Other");
    // Once it is over, loading is open again.
    EXPECT_TRUE(LoadingManager::StartLoading(Level("Start", "Start"), second));
}

TEST_F(LoadingTest, NoLevelAndNoCustomStepIsRefusedAndChangesNothing) {
    Boot();
    std::shared_ptr<LoadingProgress> progress;
    // A null level is accepted only along with a custom step that could supply one, and the
    // default settings have no such step.
    EXPECT_FALSE(LoadingManager::StartLoading(nullptr, progress));
    EXPECT_TRUE(
        log.Contains("[ERROR] Can't use StartLoadingAndWaitForLevelInfo without providing an "
                     "implementation of: LoadingCustomActionsBeforeLoadingNextScene in the "
                     "LoadingSettings."));
    // The refusal comes before the pipeline begins, so scene, level and lock stay as they were
    // after Boot.
    Step(3);
    EXPECT_EQ(ActiveScene(), "Start");
    EXPECT_EQ(LoadingManager::CurrentLevel(), nullptr);
    EXPECT_FALSE(LoadingManager::Instance()->m_loadingDisabled);
}

TEST_F(LoadingTest, TheCustomStepMayNameTheLevelToLoad) {
    Boot();
    // Works on a copy: changing the manager's own default object would alter the other loads that
    // use it.
    auto settings = std::make_shared<LoadingSettings>(*LoadingManager::Instance()->m_defaultLoadingSettings);
    // Level and scene have different names, so the log line must show OtherLevel while the active
    // scene is Other.
    const auto other = Level("OtherLevel", "Other");
    settings->LoadingCustomActionsBeforeLoadingNextScene =
        [other](LoadingSettings&, LoadingProgress&,
                LoadingCustomActionsResponse& response) -> engine::Routine {
        co_await engine::NextFrame{};
        // The level is handed back through the response a frame after the step began, so the
        // manager has to wait for the step to end before it reads the answer.
        response.OverrideLevelInfo(other);
    };
    std::shared_ptr<LoadingProgress> progress;
    ASSERT_TRUE(LoadingManager::StartLoading(nullptr, settings, progress));
    RunLoad(progress);
    EXPECT_TRUE(log.Contains("[LoadingManager] Level info overriden. Previous: null New: OtherLevel"));
    EXPECT_EQ(LoadingManager::CurrentLevel(), other);
    EXPECT_EQ(ActiveScene(), "Other");
}

// Loads that fail after the old scene was unloaded: each logs its error, reports it to the
// finish listeners, and the player is taken back to the scene they were in.
struct ErrorCase {
    const char* name;
    std::shared_ptr<LevelInfo> level;  // null: a custom step that names none
    const char* message;
};
// Named in test output by its name (its padding would be printed as bytes otherwise).
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadingErrors : public LoadingTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(LoadingErrors, EndWithTheErrorAndFallBackToThePreviousScene) {
    const ErrorCase& c = GetParam();
    Boot();
    // A first load that succeeds makes this the current level. Without it there would be no level
    // to return to, and the check at the end would have nothing to compare with.
    const std::shared_ptr<LevelInfo> before = Level("Start", "Start");
    {
        std::shared_ptr<LoadingProgress> progress;
        ASSERT_TRUE(LoadingManager::StartLoading(before, progress));
        RunLoad(progress);
    }
    auto settings = std::make_shared<LoadingSettings>(*LoadingManager::Instance()->m_defaultLoadingSettings);
    // Set for all rows because the null level would otherwise be refused at the start. It names no
    // level, so MissingLevel fails inside the pipeline, and the other rows keep the level they
    // were started with.
    settings->LoadingCustomActionsBeforeLoadingNextScene =
        [](LoadingSettings&, LoadingProgress&, LoadingCustomActionsResponse&) -> engine::Routine {
        co_return;
    };
    bool finishedInError = false;
    const int listener = 0;
    LoadingManager::OnLoadingFinished().Add(
        {&listener, [&](bool error, const LoadingSettings&, const LoadingProgress&, const LevelInfo*) {
             // Collected with "or", so that a later good finish, such as that of the fallback,
             // can't wipe out the error.
             finishedInError = finishedInError || error;
         }});
    std::shared_ptr<LoadingProgress> progress;
    ASSERT_TRUE(LoadingManager::StartLoading(c.level, settings, progress));
    RunLoad(progress);
    LoadingManager::OnLoadingFinished().Remove(
        {&listener, [](bool, const LoadingSettings&, const LoadingProgress&, const LevelInfo*) {}});

    EXPECT_TRUE(log.Contains(c.message)) << c.message;
    EXPECT_TRUE(finishedInError);
    // A failed load is closed without reaching Finished, so a closed progress alone does not mean
    // success; the state has to be looked at too.
    EXPECT_NE(progress->CurrentState(), LoadingStates::Finished);
    EXPECT_TRUE(progress->closed());
    EXPECT_TRUE(log.Contains("[ERROR] Loading failed after the scene Start was unloaded: loading it again."));
    // RunLoad followed the failed load only. The fallback is a load of its own and needs further
    // frames to complete.
    RunUntilIdle();
    EXPECT_EQ(ActiveScene(), "Start");
    // The scene must have been built again with its objects, not merely be active under the right
    // name.
    EXPECT_GT(engine_.scenes().GetActiveScene()->rootCount(), 0);
    EXPECT_EQ(LoadingManager::CurrentLevel(), before);
    EXPECT_EQ(ScreensLeft(), 0u);  // the screen left open by the failure was lifted by the fallback
    EXPECT_FALSE(LoadingManager::Instance()->fallBackInProcess());
}

// The rows fail at different points: no level after the custom step, a level with an empty scene
// name, and a scene that was asked for but did not become active.
INSTANTIATE_TEST_SUITE_P(
    EachOutcome, LoadingErrors,
    ::testing::Values(
        ErrorCase{"MissingLevel", nullptr,
                  "[ERROR] Without a level info we can't load a new level with its scene."},
        ErrorCase{"EmptySceneName", Level("Nameless", ""),
                  "[ERROR] Scene of level info: Nameless can't be null or empty"},
        ErrorCase{"SceneNotActive", Level("Lost", "Nowhere"),
                  "[ERROR] Something wen't wrong loading the scene: Nowhere. The scene isn't active"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadingTest, AConfiguredFallbackLevelWinsOverThePreviousScene) {
    // Both fallback fields are set ahead of Boot, so that they are in place when the manager comes
    // up. The fallback scene differs from "Start", so the active scene tells which of the two ways
    // back was taken.
    fallbackIfError = true;
    fallbackLevel = Level("Safe", "Other");
    Boot();
    std::shared_ptr<LoadingProgress> progress;
    ASSERT_TRUE(LoadingManager::StartLoading(Level("Lost", "Nowhere"), progress));
    RunLoad(progress);
    RunUntilIdle();
    EXPECT_EQ(ActiveScene(), "Other");
    EXPECT_EQ(LoadingManager::CurrentLevel(), fallbackLevel);
    // This line belongs to the reload of the previous scene, so its absence shows that the
    // configured level was used in its place.
    EXPECT_FALSE(log.Contains("was unloaded: loading it again."));
}

TEST_F(LoadingTest, AFailingFallbackDoesNotFallBackAgain) {
    fallbackIfError = true;
    // The fallback asks for the same scene that can't be reached, so it fails in the same way as
    // the load it replaces.
    fallbackLevel = Level("AlsoLost", "Nowhere");
    Boot();
    std::shared_ptr<LoadingProgress> progress;
    ASSERT_TRUE(LoadingManager::StartLoading(Level("Lost", "Nowhere"), progress));
    RunLoad(progress);
    RunUntilIdle();
    // One error from the load asked for and one from its fallback; a third would mean that the
    // fallback had fallen back again.
    EXPECT_EQ(log.Count("[ERROR] Something wen't wrong loading the scene: Nowhere"), 2);
    EXPECT_FALSE(LoadingManager::Instance()->m_loadingDisabled);
    EXPECT_EQ(ScreensLeft(), 0u);
}

TEST_F(LoadingTest, AnErrorWithTheOldSceneStillThereStaysInIt) {
    Boot();
    auto settings = std::make_shared<LoadingSettings>(*LoadingManager::Instance()->m_defaultLoadingSettings);
    // With cleaning off, the old scene is still there when the load fails, so nothing has to be
    // loaded again.
    settings->CleanMemoryBetweenScenes = false;
    std::shared_ptr<LoadingProgress> progress;
    ASSERT_TRUE(LoadingManager::StartLoading(Level("Lost", "Nowhere"), settings, progress));
    RunLoad(progress);
    RunUntilIdle();
    EXPECT_EQ(ActiveScene(), "Start");
    EXPECT_FALSE(log.Contains("was unloaded: loading it again."));
    EXPECT_EQ(ScreensLeft(), 0u);
}

TEST_F(LoadingTest, InitialisersRunOneAfterAnotherEachAdvancingTheProgress) {
    Boot();
    std::shared_ptr<LoadingProgress> progress;
    ASSERT_TRUE(LoadingManager::StartLoading(Level("L", "Level"), progress));
    RunLoad(progress);
    // Six steps and one per initialiser; the two follow the screen's opening, the empty scene,
    // the assets' release and the new scene's load.
    EXPECT_EQ(journal, (std::vector<std::string>{"first begins at 4/8 for L", "first ends",
                                                 "second begins at 5/8 for L", "second ends"}));
    // The total is already 8 when the first initialiser begins at 4/8, so both are counted before
    // either runs. The first adds its step on ending, which is why the second begins at 5/8.
    EXPECT_EQ(progress->loadingSteps(), 8);
    EXPECT_EQ(progress->Progress(), 1.0f);
    EXPECT_EQ(LoadingManager::Instance()->m_sceneInitializators().size(), 2u);
    EXPECT_FALSE(log.Contains("[WARNING]"));
}

// A failing step is logged with its own message, and the load still ends where it should.
struct FailureCase {
    // Also chooses, in the test body, which step is made to fail, so a renamed row needs the same
    // change there.
    const char* name;
    const char* expected;
};
// Named in test output by its name (its padding would be printed as bytes otherwise).
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class FailingSteps : public LoadingTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailingSteps, AreLoggedAndThePipelineGoesOn) {
    const std::string which = GetParam().name;
    // This failure is asked for through the fixture, since initialisers belong to the scene and
    // not to the settings.
    if (which == "Initializer") firstInitializerFailure = "no ground";
    Boot();
    auto settings = std::make_shared<LoadingSettings>(*LoadingManager::Instance()->m_defaultLoadingSettings);
    // Reported through the progress, as the game's steps do.
    auto reporting = [](LoadingSettings&, LoadingProgress& progress,
                        const std::shared_ptr<LevelInfo>&) -> engine::Routine {
        co_await engine::NextFrame{};
        progress.ReportStepFailure("no ground");
    };
    // Throwing while the step is made, as a careless one might.
    auto throwing = [](LoadingSettings&, LoadingProgress&,
                       const std::shared_ptr<LevelInfo>&) -> engine::Routine {
        // With no co_await or co_return in its body, this lambda is a plain function: the
        // exception leaves the call itself, before there is a routine to wait for.
        throw std::runtime_error("no ground");
    };
    if (which == "PreLoadingStarts") settings->PreLoadingStarts = reporting;
    if (which == "LoadingStarted") settings->LoadingStarted = throwing;
    if (which == "LoadingFinished") settings->LoadingFinished = reporting;
    if (which == "CustomActions")
        settings->LoadingCustomActionsBeforeLoadingNextScene =
            [](LoadingSettings&, LoadingProgress& progress,
               LoadingCustomActionsResponse&) -> engine::Routine {
            // Reported in a routine that ends without waiting a frame, unlike the reporting step
            // above.
            progress.ReportStepFailure("no ground");
            co_return;
        };
    std::shared_ptr<LoadingProgress> progress;
    ASSERT_TRUE(LoadingManager::StartLoading(Level("L", "Level"), settings, progress));
    RunLoad(progress);
    EXPECT_TRUE(log.Contains(GetParam().expected)) << GetParam().expected;
    // One failure must give one log entry, not a second one from a later stage.
    EXPECT_EQ(log.Count("no ground"), 1);
    EXPECT_EQ(progress->CurrentState(), LoadingStates::Finished);
    // A failed step still counts as done; otherwise the progress could not reach 1.
    EXPECT_EQ(progress->Progress(), 1.0f);
    EXPECT_EQ(ActiveScene(), "Level");
    EXPECT_EQ(journal.size(), 4u);  // both initialisers ran to their end
}

// The wording around the message differs from step to step, so each row holds the full line
// expected in the log.
INSTANTIATE_TEST_SUITE_P(
    EachStep, FailingSteps,
    ::testing::Values(
        FailureCase{"PreLoadingStarts", "[ERROR] Error in pre loading started callback no ground"},
        FailureCase{"LoadingStarted", "[ERROR] Exception in loading started callback: Exception:no ground"},
        FailureCase{
            "CustomActions",
            "[ERROR] Error in callback LoadingCustomActionsBeforeLoadingNextScene Exception: no ground"},
        FailureCase{"LoadingFinished", "[ERROR] Error in callback LoadingFinished Exception: no ground"},
        FailureCase{"Initializer",
                    "[ERROR] Exception initializing the scene in: Level:first Exception:no ground"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadingTest, ASecondManagerRemovesItselfAndTheFirstLivesAcrossLoads) {
    Boot();
    LoadingManager* first = LoadingManager::Instance();
    // Loading the boot scene again brings a second manager to life beside the kept one.
    engine_.scenes().LoadScene("Boot");
    // Gives the scene time to load and the surplus manager time to be destroyed before the
    // managers are counted.
    Step(2);
    EXPECT_EQ(LoadingManager::Instance(), first);
    EXPECT_EQ(engine::FindObjectsOfType<LoadingManager>().size(), 1u);
    // Being in the kept scene is what lets the manager survive the scene changes it carries out
    // itself.
    EXPECT_EQ(first->gameObject()->scene(), engine_.scenes().keptScene());
}

TEST(LoadingProgressTest, ClosingWithAnotherTokenIsRefused) {
    engine::LogCapture log;
    LoadingProgress progress(2, false, "token-a");
    // Only the token given at construction closes the progress. A wrong one is logged and changes
    // nothing, so the right one still works afterwards.
    EXPECT_FALSE(progress.Close("token-b"));
    EXPECT_FALSE(progress.closed());
    EXPECT_TRUE(log.Contains("[ERROR] Can't finish the loading progress because the token doesn't match."));
    EXPECT_TRUE(progress.Close("token-a"));
}

TEST(LoadingProgressTest, AStepBeyondTheCountIsWarnedAboutAndVerboseStepsAreLogged) {
    engine::LogCapture log;
    // Expects two steps and has verbose logging switched on.
    LoadingProgress progress(2, true, "t");
    progress.IncreaseProgress(LoadingStates::LoadingScreenFadeInCompleted);
    // One step of two is 50%, although this state comes third in the pipeline: calls are counted,
    // whatever state they carry. The text stops before the elapsed time, which varies.
    EXPECT_TRUE(log.Contains("Completed State: LoadingScreenFadeInCompleted 50% Step:1/2 Elapsed Time: "));
    progress.IncreaseProgress(LoadingStates::NewSceneLoaded);
    EXPECT_FALSE(log.Contains("[WARNING]"));
    // The second step filled the count at 2/2 without a warning. This third one is warned about,
    // yet still counted, so currentSteps goes to 3 and is not held at 2.
    progress.IncreaseProgress(LoadingStates::NewSceneInitialized);
    EXPECT_TRUE(log.Contains("[WARNING] Current steps major than max steps: 3>2"));
    EXPECT_EQ(progress.currentSteps(), 3);
}

}  // namespace
