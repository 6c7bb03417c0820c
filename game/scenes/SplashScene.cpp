#include "game/scenes/SplashScene.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/SplashScreenController.h"
#include "game/progression/LevelCollection.h"
#include "game/progression/LevelsBank.h"
#include "game/scenes/LoadingScreenLook.h"
#include "game/scenes/RunObjects.h"
#include "game/scenes/SceneParts.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;

// The level's sky, so the splash and the mines share one blue.
Color Sky() {
    return Color::FromHex("#9FD8F0");
}

void BuildCameraAndLight() {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->setTag("MainCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->setFieldOfView(40);
    camera->setBackgroundColor(Sky());
    cameraObject->transform()->setPosition({0, 0, -10});

    engine::RenderSettings::setAmbientLight(Color(0.45f, 0.46f, 0.5f));
    GameObject* sun = GameObject::Create("Directional Light");
    sun->transform()->setRotation(engine::math::Euler(50, 30, 0));
    sun->AddComponent<engine::Light>()->setIntensity(0.72f);
}

// The mark: a hewn stone block with a yellow drill biting into it, in the upper half of the frame.
void BuildMark() {
    GameObject* mark = GameObject::Create("Mark");
    mark->transform()->setPosition({0, 0.5f, 0});
    mark->transform()->setLocalScale({0.75f, 0.75f, 0.75f});
    mark->transform()->setRotation(engine::math::Euler(-15, 30, 0));
    GameObject* stone = GameObject::Create("Stone", mark->transform());
    parts::AddRenderer(*stone, engine::MeshFactory::Rock(1.1f, 0.22f, 7), Color::FromHex("#8C7B6B"));
    GameObject* drill = GameObject::Create("Drill", mark->transform());
    drill->transform()->setLocalPosition({0, 1.55f, 0});
    drill->transform()->setLocalRotation(engine::math::Euler(180, 0, 0));
    parts::AddRenderer(*drill, engine::MeshFactory::Cone(0.45f, 1.1f, 6), Color::FromHex("#3A3A3A"));
    GameObject* body = GameObject::Create("DrillBody", mark->transform());
    body->transform()->setLocalPosition({0, 2.45f, 0});
    parts::AddRenderer(*body, engine::MeshFactory::Cube({1.0f, 0.7f, 1.0f}, 0.08f),
                       Color::FromHex("#FFC21A"));
}

void BuildTitle() {
    engine::RectTransform* canvas = parts::ReferenceCanvas("SplashCanvas");
    engine::RectTransform* title =
        parts::UiRect("Title", canvas->transform(), {0.5f, 0.3f}, {0, 0}, {1000, 200});
    engine::Text* text = parts::Label(title->transform(), 110, engine::TextAnchor::MiddleCenter);
    text->setText(SplashScene::kTitle);
    text->setColor(Color::White());
    text->setOutline(Color(0.1f, 0.2f, 0.3f, 0.6f), 5);
}

}  // namespace

void SplashScene::Register(engine::SceneManager& scenes, std::shared_ptr<const LevelCollection> mainLevels,
                           std::shared_ptr<LevelsBank> levelsBank) {
    scenes.RegisterScene(std::string(kSceneName), [mainLevels, levelsBank](engine::Scene& scene) {
        Build(scene, mainLevels, levelsBank);
    });
}

void SplashScene::Build(engine::Scene&, std::shared_ptr<const LevelCollection> mainLevels,
                        const std::shared_ptr<LevelsBank>& levelsBank) {
    BuildCameraAndLight();
    BuildMark();
    BuildTitle();

    // The run's loading manager is among them.
    RunObjects::Ensure();
    auto* controller = GameObject::Create("SplashScreenController")->AddComponent<SplashScreenController>();
    controller->m_levelCollection = std::move(mainLevels);
    // Each chapter is played in its own scene, the catalogue's in turn (the looped chapters go
    // round again): a player who quit in the second chapter comes back to its scene. The level
    // loader places the id the same way when the scene starts.
    if (levelsBank && levelsBank->Init())
        controller->m_startLevelIndex = static_cast<std::size_t>(std::max(levelsBank->CurrentChapterID(), 0));
    controller->m_splashLoadingScreen = LoadingScreenLook::Prefab();
}

}  // namespace game
