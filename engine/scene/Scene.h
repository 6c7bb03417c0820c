// A scene: a named set of root game objects, loaded by the scene manager from a registered builder
// or created empty.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/WeakRef.h"

namespace engine {

class GameObject;

class Scene : public Tracked {
  public:
    Scene(std::string name, int buildIndex);
    ~Scene() override;

    const std::string& name() const { return name_; }
    // Index among the registered scenes; -1 for scenes created at run time.
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    std::vector<GameObject*> GetRootGameObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

  private:
    friend class SceneManager;
    friend class GameObject;
    friend class Transform;
    friend class Engine;

    std::string name_;
    int buildIndex_;
    bool loaded_ = true;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
