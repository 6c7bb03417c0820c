// A scene level of the catalogue: the scene the loading manager loads for it.
#pragma once

#include <string>

namespace game {

class LevelInfo {
  public:
    explicit LevelInfo(std::string name = {}) : name_(std::move(name)) {}
    virtual ~LevelInfo() = default;
    LevelInfo(const LevelInfo&) = delete;
    LevelInfo& operator=(const LevelInfo&) = delete;

    const std::string& name() const { return name_; }
    const std::string& SceneName() const { return m_sceneName; }

    std::string m_sceneName;

  private:
    std::string name_;
};

}  // namespace game
