// What the loading tests share: small scenes registered by the test, a loading screen template
// with a mask, an initialiser that records its run, and the engine fixture with a manager.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/DefaultLoadingScreen.h"
#include "game/flow/ISceneInitializator.h"
#include "game/flow/LoadingManager.h"
#include "game/progression/GameLevelInfo.h"
#include "tests/support/EngineTest.h"

namespace loading_test {

// Powers of two, so fades and waits end on an exact frame.
constexpr float kFrame = 1.0f / 64.0f;

// A scene initialiser that waits `frames` frames, noting when it began and ended and the
// progress it saw, and reports `failure` when set.
class RecordingInitializer : public engine::Component, public game::ISceneInitializator {
  public:
    std::vector<std::string>* journal = nullptr;
    std::string label;
    int frames = 2;
    std::string failure;

    engine::Routine InitializeBeforeLoadingEnds(game::LoadingProgress& progress, game::LoadingSettings&,
                                                std::shared_ptr<game::LevelInfo> level) override {
        journal->push_back(label + " begins at " + std::to_string(progress.currentSteps()) + "/" +
                           std::to_string(progress.loadingSteps()) + " for " +
                           (level ? level->name() : "none"));
        for (int i = 0; i < frames; ++i)
            co_await engine::NextFrame{};
        if (!failure.empty()) progress.ReportStepFailure(failure);
        journal->push_back(label + " ends");
    }
    engine::GameObject* SceneObject() const override { return gameObject(); }
};

inline std::shared_ptr<game::LevelInfo> Level(const std::string& name, const std::string& scene) {
    auto level = std::make_shared<game::GameLevelInfo>(name);
    level->m_sceneName = scene;
    return level;
}

// A default loading screen with a mask child, 0.5 s per fade.
inline std::shared_ptr<const engine::Prefab> ScreenPrefab(bool skipFadeIn = false) {
    return engine::Prefab::Make("TestLoadingScreen", [skipFadeIn](engine::GameObject& root) {
        engine::GameObject* mask = engine::GameObject::Create("Mask", root.transform());
        auto* screen = root.AddComponent<game::DefaultLoadingScreen>();
        screen->mask = mask->transform();
        screen->m_skipFadeIn = skipFadeIn;
    });
}

// Scenes: "Boot" holds the loading manager; "Start" and "Other" are plain; "Level" holds two
// recording initialisers.
class LoadingTest : public testing_support::EngineTest {
  protected:
    LoadingTest() {
        auto& scenes = engine_.scenes();
        scenes.RegisterScene("Boot", [this](engine::Scene&) {
            engine::GameObject* object = engine::GameObject::Create("LoadingManager");
            auto* manager = object->AddComponent<game::LoadingManager>();
            manager->m_defaultLoadingScreen = screen;
            manager->m_fallbackIfError = fallbackIfError;
            manager->m_fallbackLevel = fallbackLevel;
        });
        for (const char* name : {"Start", "Other"})
            scenes.RegisterScene(
                name, [name](engine::Scene&) { engine::GameObject::Create(std::string(name) + "Marker"); });
        scenes.RegisterScene("Level", [this](engine::Scene&) {
            for (const char* label : {"first", "second"}) {
                auto* init = engine::GameObject::Create(label)->AddComponent<RecordingInitializer>();
                init->journal = &journal;
                init->label = label;
                init->failure = label == std::string("first") ? firstInitializerFailure : "";
            }
        });
    }

    // Boots the manager's scene, then the scene the player starts in.
    void Boot(const std::string& start = "Start") {
        engine_.scenes().LoadScene("Boot");
        Step();
        engine_.scenes().LoadScene(start);
        Step();
    }

    // Frames until the load is over (or `limit` frames).
    void RunLoad(const std::shared_ptr<game::LoadingProgress>& progress, int limit = 600) {
        for (int i = 0; i < limit && progress && !progress->closed(); ++i)
            Step(1, kFrame);
    }
    // Frames until no load runs (fallbacks included).
    void RunUntilIdle(int limit = 600) {
        for (int i = 0; i < limit && game::LoadingManager::Instance()->m_loadingDisabled; ++i)
            Step(1, kFrame);
        Step(2, kFrame);
    }

    std::string ActiveScene() {
        const engine::Scene* active = engine_.scenes().GetActiveScene();
        return active != nullptr ? active->name() : "";
    }
    size_t ScreensLeft() { return engine::FindObjectsOfType<game::LoadingScreen>(true).size(); }

    std::shared_ptr<const engine::Prefab> screen = ScreenPrefab();
    bool fallbackIfError = false;
    std::shared_ptr<game::LevelInfo> fallbackLevel;
    std::string firstInitializerFailure;
    std::vector<std::string> journal;
    engine::LogCapture log;
};

}  // namespace loading_test
