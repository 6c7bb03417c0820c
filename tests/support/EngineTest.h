// A test fixture with a running engine: a manual clock (real time moves only with the frames),
// a fresh data folder per test, and helpers to step frames.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace testing_support {

// A folder under the system's temporary folder, removed when the object goes.
class TempFolder {
  public:
    TempFolder() {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() /
                ("qs-test-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

class EngineTest : public ::testing::Test {
  protected:
    EngineTest() {
        engine::Time::UseManualClock();
        engine::Application::SetPersistentDataPath(dataFolder_.path());
    }

    // Runs `frames` frames of `dt` seconds each.
    void Step(int frames = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i)
            engine_.Step(dt);
    }

    TempFolder dataFolder_;
    engine::Engine engine_;
};

}  // namespace testing_support
