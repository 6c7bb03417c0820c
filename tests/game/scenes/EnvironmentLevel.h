// The level scene with its environment applied, registered under each mine scene's name, for the
// tests that look at the environments before the level scene builder dresses itself: the
// environment built beside the level, the ground taking its colour and the camera its sky.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/scenes/Environment.h"
#include "game/scenes/LevelContent.h"
#include "game/scenes/LevelScene.h"

namespace environment_level {

inline void Register(engine::SceneManager& scenes, std::shared_ptr<const game::LevelContent> content) {
    for (const game::EnvironmentKind kind : game::kEnvironmentKinds) {
        scenes.RegisterScene(std::string(game::Environment::SceneOf(kind)),
                             [content, kind](engine::Scene& scene) {
                                 game::LevelContent dressed = *content;
                                 const game::EnvironmentLook look = game::Environment::Build(kind, dressed);
                                 dressed.settings.groundColor = look.groundColor;
                                 game::LevelScene::Build(scene, dressed);
                                 for (engine::GameObject* root : scene.GetRootGameObjects())
                                     if (auto* camera = root->GetComponent<engine::Camera>())
                                         camera->setBackgroundColor(look.skyColor);
                             });
    }
}

}  // namespace environment_level
