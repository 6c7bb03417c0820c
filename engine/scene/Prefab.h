// A prefab: a named recipe that fills a fresh root object with components and children, the way a
// saved template would. Instantiate runs it; pools keep its instances.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

class GameObject;

class Prefab {
  public:
    using Builder = std::function<void(GameObject& root)>;

    Prefab(std::string name, Builder build) : name_(std::move(name)), build_(std::move(build)) {}

    static std::shared_ptr<const Prefab> Make(std::string name, Builder build) {
        return std::make_shared<const Prefab>(std::move(name), std::move(build));
    }

    const std::string& name() const { return name_; }
    void Build(GameObject& root) const {
        if (build_) build_(root);
    }

  private:
    std::string name_;
    Builder build_;
};

}  // namespace engine
