// Scene helpers: the loaded scenes that pass a filter, and the first component of a type in one
// scene.
#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace game {

struct SceneExtensions {
    // The loaded scenes in scene order that pass `filter` (all of them without one); none without
    // a running engine.
    static std::vector<engine::Scene*> GetActiveScenes(
        const std::function<bool(const engine::Scene&)>& filter = {}) {
        std::vector<engine::Scene*> scenes;
        if (!engine::Engine::HasCurrent()) return scenes;
        const engine::SceneManager& manager = engine::Engine::Current().scenes();
        for (int i = 0; i < manager.sceneCount(); ++i) {
            engine::Scene* scene = manager.GetSceneAt(i);
            if (scene != nullptr && scene->isLoaded() && (!filter || filter(*scene))) scenes.push_back(scene);
        }
        return scenes;
    }

    // The first T under the scene's root objects, root by root, each depth first (active objects
    // only); null when there is none.
    template <class T>
    static T* FindInScene(const engine::Scene& scene) {
        for (const auto& root : scene.roots()) {
            if (T* found = root->GetComponentInChildren<T>()) return found;
        }
        return nullptr;
    }
};

}  // namespace game
