/*
 * Takes the game from one level to another behind a loading screen. StartLoading finds the single
 * manager; Begin checks the request, locks out further loads and starts Pipeline, a routine that
 * keeps its data in a Load across its waits. Callbacks, screens and initialisers run through
 * RunStep, which logs a failed step and lets the load go on. Pipeline's returns each come after
 * Finish, which lifts the lock, tells the listeners and, after an error, may start one fallback
 * load.
 */
#include "game/flow/LoadingManager.h"

#include <cstdio>
#include <exception>
#include <functional>
#include <optional>
#include <random>
#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "game/flow/ISceneInitializator.h"

namespace game {

namespace {

// Shown as the reason in Begin's warning when a load is asked for during another.
const char* kLoadingInProgress = "Loading in progress";

// For log lines: a load may begin without a level, so null has a text of its own.
std::string LevelName(const std::shared_ptr<LevelInfo>& level) {
    return level ? level->name() : std::string("null");
}

std::string NewToken() {
    // A version 4 identifier in its usual text form.
    static std::mt19937_64 random{std::random_device{}()};
    // The 4 in the format is the version digit. The fourth group keeps 14 random bits and sets the
    // top one, so it lies between 8000 and bfff: 0xffff becomes 0x3fff, then 0xbfff. The text is
    // 36 characters, and the buffer's 37th holds the terminator.
    const uint64_t high = random(), low = random();
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-4%03x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xffff), static_cast<unsigned>(high & 0x0fff),
                  static_cast<unsigned>(((low >> 48) & 0x3fff) | 0x8000),
                  static_cast<unsigned long long>(low & 0xffffffffffffULL));
    return text;
}

// Gives "scene:object" for error messages. Pipeline calls it while building the describe function,
// before the step runs, because the component may be gone by the time a failure is described.
std::string SceneAndObject(const engine::Component* component) {
    if (component == nullptr) return "none:none";
    const engine::GameObject* object = component->gameObject();
    const engine::Scene* scene = object->scene();
    return (scene != nullptr ? scene->name() : std::string("none")) + ":" + object->name();
}

// The root of an object's hierarchy.
engine::GameObject* RootOf(engine::GameObject* object) {
    // Climbs parent by parent; an object without a parent is its own root.
    while (object->transform()->parent() != nullptr)
        object = object->transform()->parent()->gameObject();
    return object;
}

}  // namespace

// Runs one step of the pipeline to its end and logs its failure with `describe`. The step is made
// here, so a factory that throws is caught at this boundary; a step that cannot do its work
// reports it through the progress. `runOn` (when given) owns the step's routine, so the step
// ends should its object go; otherwise the manager owns it.
engine::Routine LoadingManager::RunStep(std::function<engine::Routine()> make,
                                        std::function<std::string(const std::string&)> describe,
                                        std::shared_ptr<LoadingProgress> progress,
                                        engine::WeakRef<engine::Component> runOn) {
    // Drops a failure left over from an earlier step, which would otherwise be logged as this
    // one's.
    progress->TakeStepFailure();
    std::string failure;
    std::optional<engine::Routine> step;
    try {
        // The try covers the making of the step, not the waits below it. If make() throws, `step`
        // stays empty and the method goes straight to the logging.
        step.emplace(make());
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unknown exception";
    }
    if (step) {
        // Started on the owner, the step is a routine of that component, and the pipeline waits on
        // its handle. With an empty runOn the step is awaited directly, as part of the manager's
        // own routine.
        if (engine::Component* owner = runOn.get()) {
            const engine::RoutineHandle running = owner->StartCoroutine(std::move(*step));
            co_await running;
        } else {
            co_await std::move(*step);
        }
    }
    // A thrown message takes precedence over one reported through the progress. Either way the
    // failure is logged and the method returns normally, so a broken callback or screen doesn't
    // stop the load.
    if (failure.empty()) failure = progress->TakeStepFailure();
    if (!failure.empty()) engine::Log::Error(describe(failure));
}

// One load in flight: what the pipeline needs across its waits, and what a failure falls back to.
struct LoadingManager::Load {
    // May be null at the start, when the custom-actions step is to supply the level; that step can
    // also replace it.
    std::shared_ptr<LevelInfo> level;
    std::shared_ptr<LoadingSettings> settings;
    std::shared_ptr<LoadingProgress> progress;
    // The scene the player was in, and its level, when the load began.
    std::string previousScene;
    // May be null, or belong to a scene other than previousScene; Finish compares the two before
    // using it.
    std::shared_ptr<LevelInfo> previousLevel;
};

// Must match Pipeline: each IncreaseProgress there needs its count here, or the progress ends
// short of 1 or passes it. With every callback given and memory cleaning on, this is 1 + 1 + 1 + 2
// + 1 = 6 before and 3 + 1 = 4 after, 10 in all.
int LoadingManager::ExpectedSteps(const LoadingSettings& settings) {
    // The pipeline advances exactly these steps, and passes the states of absent steps (and the
    // final Finished) without a step of their own, so a load ends at exactly 1:
    //   before the new scene: 1 for opening the loading screen, 1 each for PreLoadingStarts and
    //     LoadingStarted when given, 2 with memory cleaning (the empty scene in, the unused assets
    //     released), 1 for the custom-actions step when given;
    //   after it: 3 for the new scene loaded, initialised and the screen closed, 1 for
    //     LoadingFinished when given.
    // The default settings make 1 + 2 + 3 = 6; each initialiser of the new scene adds 1 once the
    // scene is there.
    const int before = 1 + (settings.PreLoadingStarts ? 1 : 0) + (settings.LoadingStarted ? 1 : 0) +
                       (settings.CleanMemoryBetweenScenes ? 2 : 0) +
                       (settings.LoadingCustomActionsBeforeLoadingNextScene ? 1 : 0);
    const int after = 3 + (settings.LoadingFinished ? 1 : 0);
    return before + after;
}

void LoadingManager::Awake() {
    // The first manager stays. A later one destroys its own object and returns before it touches
    // the shared state or its settings.
    if (instance_ && instance_.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance_ = this;
    // In single mode a new scene replaces the loaded ones, so the manager's whole hierarchy is
    // kept; otherwise the running pipeline would go with the old scene.
    if (!m_useMainSceneAndAdditiveMode) engine::DontDestroyOnLoad(RootOf(gameObject()));
    if (!m_defaultLoadingSettings) m_defaultLoadingSettings = std::make_shared<LoadingSettings>();
    // These values are written on every start, over whatever the default settings object held.
    // They give the six-step load worked out in ExpectedSteps.
    m_defaultLoadingSettings->UseAsyncLoad = false;
    m_defaultLoadingSettings->CleanMemoryBetweenScenes = true;
    m_defaultLoadingSettings->LoadingScreen = m_defaultLoadingScreen;
}

void LoadingManager::OnDestroy() {
    // A duplicate removed by Awake stops here, so it can't clear the state of the manager in use.
    // An instance_ that is already empty passes, and the state is still cleared.
    if (instance_.get() != this && instance_) return;
    // The run's loading state goes with the run's manager.
    instance_.reset();
    currentLevel_.reset();
    currentLoadingSettings_.reset();
}

bool LoadingManager::StartLoading(std::shared_ptr<LevelInfo> levelInfo,
                                  std::shared_ptr<LoadingProgress>& loadingProgress) {
    LoadingManager* manager = Instance();
    // Without a manager the settings are null, and the overload below reports the error.
    return StartLoading(std::move(levelInfo), manager ? manager->m_defaultLoadingSettings : nullptr,
                        loadingProgress);
}

bool LoadingManager::StartLoading(std::shared_ptr<LevelInfo> levelInfo,
                                  std::shared_ptr<LoadingSettings> customSettings,
                                  std::shared_ptr<LoadingProgress>& loadingProgress) {
    // Cleared first, so a refused load never leaves the caller holding an earlier load's progress.
    loadingProgress = nullptr;
    LoadingManager* manager = Instance();
    if (manager == nullptr || manager->isBeingDestroyed()) {
        engine::Log::Error(
            "[ERROR] In order to use the Loading system you need to have the component LoadingManager in the "
            "scene.");
        return false;
    }
    return manager->Begin(std::move(levelInfo), std::move(customSettings), loadingProgress);
}

// Makes its checks before changing anything, so a refused request leaves the manager as it was.
// The order matters for the log: a request made during a load gets the warning, whatever else is
// wrong with it.
bool LoadingManager::Begin(std::shared_ptr<LevelInfo> levelInfo, std::shared_ptr<LoadingSettings> settings,
                           std::shared_ptr<LoadingProgress>& loadingProgress) {
    if (m_loadingDisabled) {
        engine::Log::Warning("[WARNING] Loading can't be started. Reason: " + m_disabledReason);
        return false;
    }
    // Null settings mean the manager's defaults, or a plain LoadingSettings if there are none.
    if (!settings)
        settings = m_defaultLoadingSettings ? m_defaultLoadingSettings : std::make_shared<LoadingSettings>();
    // A missing level is accepted when the custom-actions callback is given, since that step can
    // still provide one.
    if (!levelInfo && !settings->LoadingCustomActionsBeforeLoadingNextScene) {
        engine::Log::Error(
            "[ERROR] Can't use StartLoadingAndWaitForLevelInfo without providing an implementation of: "
            "LoadingCustomActionsBeforeLoadingNextScene in the LoadingSettings.");
        return false;
    }
    // The pipeline runs as a coroutine of this component, so the request is refused while its
    // object is inactive.
    if (!gameObject()->activeInHierarchy()) {
        engine::Log::Error("[ERROR] Loading can't be started: the LoadingManager's object is inactive.");
        return false;
    }
    // A new token for each load. The progress receives it here, and Finish passes the same one to
    // Close; the lock below keeps it from being replaced in between.
    m_loadingProgressToken = NewToken();
    auto load = std::make_shared<Load>();
    load->level = std::move(levelInfo);
    load->settings = std::move(settings);
    load->progress = std::make_shared<LoadingProgress>(ExpectedSteps(*load->settings), m_verboseLogs,
                                                       m_loadingProgressToken);
    // Taken now because step 7 of the pipeline overwrites currentLevel_, and the fallback in
    // Finish needs the old value.
    load->previousLevel = currentLevel_;
    if (const engine::Scene* active = engine::Engine::Current().scenes().GetActiveScene())
        load->previousScene = active->name();
    loadingProgress = load->progress;
    // Refused from here on, so a listener of the start cannot begin a second load.
    m_loadingDisabled = true;
    // Both fields are set before StartCoroutine, since the pipeline announces the start to its
    // listeners. Finish clears them again.
    m_disabledReason = kLoadingInProgress;
    pipeline_ = StartCoroutine(Pipeline(std::move(load)));
    return true;
}

// The by-value parameter keeps the Load alive across the waits, and `settings` stays valid because
// load->settings isn't reassigned. Each early return must call Finish first, or m_loadingDisabled
// would stay set and later loads would be refused.
engine::Routine LoadingManager::Pipeline(std::shared_ptr<Load> load) {
    engine::SceneManager& scenes = engine::Engine::Current().scenes();
    LoadingSettings& settings = *load->settings;
    const std::shared_ptr<LoadingProgress> progress = load->progress;
    auto settingsRef = load->settings;

    // 1
    if (m_verboseLogs) {
        engine::Log::Info("[LoadingManager] <b>Loading started. NextLevel: " + LevelName(load->level) +
                          " LoadingSettings: " + settings.ToString() + "</b>");
    }
    // The active settings and progress are set before onStarted_, so its listeners already find
    // them in place. The level they receive is null when the custom actions are still to choose
    // it.
    m_activeLoadingSettings = load->settings;
    m_activeLoadingProgress = progress;
    currentLoadingSettings_ = load->settings;
    onStarted_.Invoke(settings, *progress, load->level.get());
    if (settings.PreLoadingStarts) {
        {
            engine::Routine step = RunStep(
                [&] { return settings.PreLoadingStarts(settings, *progress, load->level); },
                [](const std::string& e) { return "[ERROR] Error in pre loading started callback " + e; },
                progress, nullptr);
            co_await std::move(step);
        }
        progress->IncreaseProgress(LoadingStates::PreStartCallbackCompleted);
    } else {
        progress->SetState(LoadingStates::PreStartCallbackCompleted);
    }

    // 2
    LoadingScreen* screen = carriedScreen_.get();
    // A screen carried over from a failed load is used once, then forgotten, so a later load makes
    // its own.
    carriedScreen_.reset();
    if (screen == nullptr) {
        // The screen in the load's settings comes before the manager's default one.
        const std::shared_ptr<const engine::Prefab> prefab =
            settings.LoadingScreen ? settings.LoadingScreen : m_defaultLoadingScreen;
        if (prefab) {
            engine::GameObject* made = engine::Instantiate(*prefab);
            // The component may sit on a child of the prefab. If there is none, the instance is
            // destroyed again and the load goes on without a screen.
            screen = made->GetComponentInChildren<LoadingScreen>(true);
            if (screen == nullptr) engine::Destroy(made);
        }
        if (screen == nullptr) {
            engine::Log::Error(
                "[ERROR] You need to setup a default loading screen or a custom one. Loading will continue.");
        }
    }
    m_activeLoadingScreen = screen;
    if (screen != nullptr) {
        {
            // The step belongs to the screen, so it ends if the screen's object is destroyed while
            // fading in. The lambda holds its own copies of the shared pointers.
            engine::Routine step = RunStep(
                [screen, progress, settingsRef, level = load->level] {
                    return screen->OpenAndFadeIn(progress, settingsRef, level);
                },
                [where = SceneAndObject(screen)](const std::string& e) {
                    return "[ERROR] Exception opening the loading screen: " + where + " Exception:" + e;
                },
                progress, engine::WeakRef<engine::Component>(screen));
            co_await std::move(step);
        }
    }
    // Counted without a screen too, because ExpectedSteps includes this step for every load.
    progress->IncreaseProgress(LoadingStates::LoadingScreenFadeInCompleted);

    // 3
    if (settings.LoadingStarted) {
        {
            engine::Routine step =
                RunStep([&] { return settings.LoadingStarted(settings, *progress, load->level); },
                        [](const std::string& e) {
                            return "[ERROR] Exception in loading started callback: Exception:" + e;
                        },
                        progress, nullptr);
            co_await std::move(step);
        }
        progress->IncreaseProgress(LoadingStates::LoadingStartedCallbackCompleted);
    } else {
        progress->SetState(LoadingStates::LoadingStartedCallbackCompleted);
    }

    // 4
    if (settings.CleanMemoryBetweenScenes) {
        engine::Scene* active = scenes.GetActiveScene();
        // The name is copied before the active scene changes below; it then picks the scene to
        // unload.
        const std::string activeName = active != nullptr ? active->name() : std::string();
        const bool activeIsEmpty = activeName == EMPTY_SCENE_NAME;
        if (!activeIsEmpty && !m_useMainSceneAndAdditiveMode) {
            // The empty scene becomes active before the old one is unloaded, so a scene is still
            // there to be active. An existing one is reused rather than made twice.
            if (engine::Scene* empty = scenes.GetSceneByName(EMPTY_SCENE_NAME); empty != nullptr) {
                scenes.SetActiveScene(empty);
            } else if (engine::Scene* made = scenes.CreateScene(std::string(EMPTY_SCENE_NAME))) {
                scenes.SetActiveScene(made);
            }
        }
        // In additive mode the main scene stays loaded and just the level scene is unloaded. An
        // active empty scene, as after a failed load, needs no unloading either.
        const bool isMain = m_useMainSceneAndAdditiveMode && activeName == m_mainSceneName;
        if (active != nullptr && !activeIsEmpty && !isMain) {
            if (auto unloading = scenes.UnloadSceneAsync(activeName)) co_await unloading;
        }
        // Advances even when there was nothing to unload, since the count for memory cleaning is
        // fixed at two steps.
        progress->IncreaseProgress(LoadingStates::EmptySceneLoaded);
        // Nothing is collected later here: assets go with the last scene that holds them.
        if (auto releasing = scenes.UnloadUnusedAssets()) co_await releasing;
        progress->IncreaseProgress(LoadingStates::UnusedAssetsUnloaded);
    } else {
        progress->SetState(LoadingStates::EmptySceneLoaded);
        progress->SetState(LoadingStates::UnusedAssetsUnloaded);
    }

    // 5
    if (settings.LoadingCustomActionsBeforeLoadingNextScene) {
        // Lives in the pipeline's frame, outside the step, so the callback can fill it across its
        // own waits and it can still be read afterwards.
        LoadingCustomActionsResponse response;
        {
            engine::Routine step = RunStep(
                [&] {
                    return settings.LoadingCustomActionsBeforeLoadingNextScene(settings, *progress, response);
                },
                [](const std::string& e) {
                    return "[ERROR] Error in callback LoadingCustomActionsBeforeLoadingNextScene "
                           "Exception: " +
                           e;
                },
                progress, nullptr);
            co_await std::move(step);
        }
        // Without an override the load keeps the level it began with. An override replaces it for
        // the checks below, the scene load, the initialisers and the final callbacks.
        if (response.LevelInfoOverriden()) {
            engine::Log::Info("[LoadingManager] Level info overriden. Previous: " + LevelName(load->level) +
                              " New: " + LevelName(response.levelInfo()));
            load->level = response.levelInfo();
        }
        progress->IncreaseProgress(LoadingStates::CustomActionsBeforeLoadingNextSceneCompleted);
    } else {
        progress->SetState(LoadingStates::CustomActionsBeforeLoadingNextSceneCompleted);
    }

    // 6
    if (!load->level) {
        // Reached when the load began without a level and the custom actions gave none, or when
        // they overrode it with null. currentLevel_ hasn't been changed yet at this point.
        engine::Log::Error("[ERROR] Without a level info we can't load a new level with its scene.");
        Finish(*load, true);
        co_return;
    }
    const std::string sceneName = load->level->SceneName();
    if (sceneName.empty()) {
        engine::Log::Error("[ERROR] Scene of level info: " + load->level->name() + " can't be null or empty");
        Finish(*load, true);
        co_return;
    }

    // 7
    currentLevel_ = load->level;
    const auto mode =
        m_useMainSceneAndAdditiveMode ? engine::LoadSceneMode::Additive : engine::LoadSceneMode::Single;
    if (settings.UseAsyncLoad) {
        // A load that gives no handle isn't waited for; the check in step 8 then finds that the
        // scene isn't there.
        if (auto loading = scenes.LoadSceneAsync(sceneName, mode)) co_await loading;
    } else {
        // Inside a frame the scene comes at the frame's end; its objects have started by the next.
        scenes.LoadScene(sceneName, mode);
        co_await engine::NextFrame{};
    }
    if (m_useMainSceneAndAdditiveMode) {
        // Step 8 and the search for initialisers both work on the active scene, so the added scene
        // has to be made active first.
        if (engine::Scene* loaded = scenes.GetSceneByName(sceneName)) scenes.SetActiveScene(loaded);
    }

    // 8
    engine::Scene* newScene = scenes.GetActiveScene();
    // A failed load shows up here rather than at the call: the active scene is then a different
    // one, for example the empty scene from step 4.
    if (newScene == nullptr || !newScene->isLoaded() || newScene->name() != sceneName) {
        engine::Log::Error("[ERROR] Something wen't wrong loading the scene: " + sceneName +
                           ". The scene isn't active");
        Finish(*load, true);
        co_return;
    }
    progress->IncreaseProgress(LoadingStates::NewSceneLoaded);

    // 9
    initializators_.clear();
    for (ISceneInitializator* found : engine::FindObjectsOfType<ISceneInitializator>()) {
        const engine::GameObject* object = found->SceneObject();
        // The weak references hold components, so the interface pointer is cast across to the
        // component behind it. Initialisers in other scenes, such as kept objects or the main
        // scene, are left out by the scene comparison.
        auto* component = dynamic_cast<engine::Component*>(found);
        if (object != nullptr && component != nullptr && object->scene() == newScene)
            initializators_.emplace_back(component);
    }
    // The total grows before the first initialiser runs. With default settings and three
    // initialisers it goes from 6 to 9: four steps are done by now, the three make seven, and the
    // last two steps reach nine.
    progress->AddExpectedSteps(static_cast<int>(initializators_.size()));
    // The loop waits between entries, so it walks a copy that a change to the member can't
    // disturb.
    const auto initializators = initializators_;
    for (const auto& ref : initializators) {
        // An earlier initialiser may have destroyed this one's object. Its step is skipped but
        // still counted below, so the progress reaches its total.
        if (engine::Component* component = ref.get()) {
            auto* initializator = dynamic_cast<ISceneInitializator*>(component);
            {
                engine::Routine step = RunStep(
                    [&] {
                        return initializator->InitializeBeforeLoadingEnds(*progress, settings, load->level);
                    },
                    [where = SceneAndObject(component)](const std::string& e) {
                        return "[ERROR] Exception initializing the scene in: " + where + " Exception:" + e;
                    },
                    progress, ref);
                // Awaited one at a time: the next initialiser starts after this one has ended, and
                // may build on what it did.
                co_await std::move(step);
            }
        }
        progress->IncreaseProgress(LoadingStates::NewSceneLoaded);
    }
    progress->IncreaseProgress(LoadingStates::NewSceneInitialized);

    // 10
    if (LoadingScreen* open = m_activeLoadingScreen.get()) {
        {
            engine::Routine step = RunStep(
                [open] { return open->CloseAndFadeOut(); },
                [where = SceneAndObject(open)](const std::string& e) {
                    return "[ERROR] Exception closing the loading screen: " + where + " Exception:" + e;
                },
                progress, engine::WeakRef<engine::Component>(open));
            co_await std::move(step);
        }
    }
    progress->IncreaseProgress(LoadingStates::LoadingScreenFadeOutCompleted);

    // 11
    if (settings.LoadingFinished) {
        {
            engine::Routine step =
                RunStep([&] { return settings.LoadingFinished(settings, *progress, load->level); },
                        [](const std::string& e) {
                            return "[ERROR] Error in callback LoadingFinished Exception: " + e;
                        },
                        progress, nullptr);
            co_await std::move(step);
        }
        progress->IncreaseProgress(LoadingStates::FinishedCallbackCompleted);
    } else {
        progress->SetState(LoadingStates::FinishedCallbackCompleted);
    }
    // The steps have already brought the progress to its total, so this changes the state alone.
    progress->SetState(LoadingStates::Finished);
    Finish(*load, false);
}

// Ends a load, failed or not. The lock has to be lifted before the fallback below, because
// StartLoading would refuse it otherwise.
void LoadingManager::Finish(Load& load, bool error) {
    engine::SceneManager& scenes = engine::Engine::Current().scenes();
    m_loadingDisabled = false;
    m_disabledReason.clear();
    load.progress->Close(m_loadingProgressToken);
    // Started as a routine of its own, because Finish is a plain function and can't wait for the
    // unloading.
    StartCoroutine(UnloadEmptyScene());
    onFinished_.Invoke(error, *load.settings, *load.progress, load.level.get());

    // Reads and clears the flag in one go. If the load that failed was itself a fallback, no other
    // is started, so two broken levels can't keep loading each other in a loop.
    const bool wasFallback = std::exchange(m_fallBackInProcess, false);
    std::shared_ptr<LevelInfo> fallback;
    if (error && !wasFallback) {
        // The configured fallback level comes first. Otherwise the previous scene is loaded again,
        // but only if it has been unloaded and is registered. If A was unloaded and B failed, A
        // comes back; if A is still loaded, nothing needs restoring.
        if (m_fallbackIfError && m_fallbackLevel) {
            fallback = m_fallbackLevel;
        } else if (!load.previousScene.empty() && load.previousScene != EMPTY_SCENE_NAME &&
                   scenes.GetSceneByName(load.previousScene) == nullptr &&
                   scenes.IsRegistered(load.previousScene)) {
            // The old scene is gone and nothing took its place: rather than leave the player in
            // an empty world, go back to where they were.
            if (load.previousLevel && load.previousLevel->SceneName() == load.previousScene) {
                fallback = load.previousLevel;
            } else {
                fallback = std::make_shared<LevelInfo>(load.previousScene);
                fallback->m_sceneName = load.previousScene;
            }
            engine::Log::Error("[ERROR] Loading failed after the scene " + load.previousScene +
                               " was unloaded: loading it again.");
        }
    }
    if (fallback) {
        // The screen still covers the empty world; the fallback load lifts it.
        carriedScreen_ = m_activeLoadingScreen;
        // Set before StartLoading, so that a failure of the fallback is recognised when its own
        // Finish runs.
        m_fallBackInProcess = true;
        std::shared_ptr<LoadingProgress> fallbackProgress;
        // Uses the default settings, so the failed load's custom callbacks don't run again. Once
        // it has started, the method returns early and the screen stays up for the new load to
        // take over.
        if (StartLoading(fallback, m_defaultLoadingSettings, fallbackProgress)) return;
        // The fallback was refused: both marks are undone, so the next ordinary load isn't taken
        // for a fallback and doesn't pick up this screen, which is destroyed below.
        m_fallBackInProcess = false;
        carriedScreen_.reset();
    }
    // The component may sit on a child, so the whole hierarchy is destroyed from its root. After
    // an error the screen goes this way without fading out.
    if (LoadingScreen* screen = m_activeLoadingScreen.get()) engine::Destroy(RootOf(screen->gameObject()));
    m_activeLoadingScreen.reset();
}

engine::Routine LoadingManager::UnloadEmptyScene() {
    engine::SceneManager& scenes = engine::Engine::Current().scenes();
    const engine::Scene* active = scenes.GetActiveScene();
    // Acts when the empty scene is active and another scene is loaded as well. If it is the last
    // scene it stays, so the game isn't left without one.
    if (active == nullptr || active->name() != EMPTY_SCENE_NAME || scenes.sceneCount() < 2) co_return;
    if (auto unloading = scenes.UnloadSceneAsync(EMPTY_SCENE_NAME)) co_await unloading;
}

}  // namespace game
