/*
 * Builds a scene and lists its root objects as plain pointers in a fresh vector, while the scene
 * goes on owning them.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/GameObject.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    roots.reserve(roots_.size());
    for (const auto& r : roots_)
        roots.push_back(r.get());
    return roots;
}

}  // namespace engine
