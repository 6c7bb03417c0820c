/*
 * Checks the data folder, link opening and frame rate that Application holds for the whole
 * process. That state outlives a single call, so each test sets the values it is about to read.
 */
#include "engine/core/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"

using namespace engine;

TEST(Application, DataFolderComesFromTheSettingThenXdgThenHome) {
    const auto base = std::filesystem::temp_directory_path() / "qs-app-test";
    std::filesystem::remove_all(base);
    setenv("XDG_DATA_HOME", (base / "xdg").c_str(), 1);
    // An empty path clears the explicit setting, so the next read takes the folder from the
    // environment as it stands then.
    Application::SetPersistentDataPath({});
    EXPECT_EQ(Application::persistentDataPath(), base / "xdg" / "quarry-swarm");
    EXPECT_TRUE(std::filesystem::is_directory(base / "xdg" / "quarry-swarm")) << "created on first use";

    // A relative XDG_DATA_HOME is invalid and ignored.
    setenv("XDG_DATA_HOME", "relative/path", 1);
    setenv("HOME", (base / "home").c_str(), 1);
    Application::SetPersistentDataPath({});
    EXPECT_EQ(Application::persistentDataPath(), base / "home" / ".local/share/quarry-swarm");

    Application::SetPersistentDataPath(base / "given");
    EXPECT_EQ(Application::persistentDataPath(), base / "given");
    std::filesystem::remove_all(base);
}

TEST(Application, OnlyWebLinksAreOpened) {
    LogCapture log;
    Application::OpenURL("https://example.org/store");
    EXPECT_EQ(Application::lastOpenedURL(), "https://example.org/store");
    // Each refused scheme logs one warning and leaves the last opened link at the web address from
    // before.
    Application::OpenURL("file:///etc/passwd");
    Application::OpenURL("javascript:alert(1)");
    EXPECT_EQ(Application::lastOpenedURL(), "https://example.org/store");
    EXPECT_EQ(log.Count("[WARNING]"), 2);
}

TEST(Application, VersionAndFrameRate) {
    EXPECT_FALSE(Application::version().empty());
    Application::setTargetFrameRate(60);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    // Zero is not kept as a rate; it reads back as -1.
    Application::setTargetFrameRate(0);
    EXPECT_EQ(Application::targetFrameRate(), -1);
}
