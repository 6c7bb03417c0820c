/*
 * Checks when preference changes reach the disk and what hooks on the engine are told. Values are
 * set through PlayerPrefs and read back through a second store opened on the same file, so only
 * committed data counts. A frame's end, a pause, a loss of focus, a quit and the engine's own
 * destruction each commit. The hook tests run their own Engine in an inner block, so that its
 * destructor runs before the last checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/core/WeakRef.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "tests/support/EngineTest.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
// What another process would read from the store file right now.
int StoredInt(const std::filesystem::path& file, const char* key) {
    // A separate store sees only what is in the file, not changes the engine still holds. -1
    // stands for a missing key, and no test writes that value.
    PrefsStore reader;
    reader.Open(file);
    return reader.GetInt(key, -1);
}

class PreferenceCommits : public EngineTest {
  protected:
    std::filesystem::path file() const { return dataFolder_.path() / "prefs.sqlite3"; }
};
}  // namespace

TEST_F(PreferenceCommits, TheFrameCommitsItsChanges) {
    PlayerPrefs::SetInt("Money", 5);
    EXPECT_EQ(StoredInt(file(), "Money"), -1) << "nothing reaches the file before the frame ends";
    Step(1);
    EXPECT_EQ(StoredInt(file(), "Money"), 5);
}

TEST_F(PreferenceCommits, PauseFocusLossAndQuitCommitAtOnce) {
    struct Case {
        const char* name;
        std::function<void(Engine&)> notify;
    };
    const Case cases[] = {
        {"pause", [](Engine& e) { e.SendApplicationPause(true); }},
        {"focus loss", [](Engine& e) { e.SendApplicationFocus(false); }},
        {"quit", [](Engine& e) { e.SendApplicationQuit(); }},
    };
    int value = 0;
    for (const Case& c : cases) {
        // The value grows with each case, 1, 2, 3, so a commit left from an earlier case cannot
        // pass for this one. No frame is stepped in between, so only the notification can have
        // written it.
        PlayerPrefs::SetInt("Stone", ++value);
        c.notify(engine_);
        EXPECT_EQ(StoredInt(file(), "Stone"), value) << c.name;
    }
    engine_.SendApplicationPause(false);
    engine_.SendApplicationFocus(true);
}

namespace {
// What an engine hook heard, and whether the object destroyed during the frame was gone by then.
std::vector<std::string> heard;
// Set by the test and read in Listen, to tell whether the object was already gone at the frame's
// end.
WeakRef<GameObject> doomed;

// Added as a plain function with no state of its own, so it keeps what it hears in the variables
// above.
void Listen(Application::EngineEvent event) {
    switch (event) {
        case Application::EngineEvent::FrameEnd:
            heard.push_back(doomed ? "frame end, object still there" : "frame end");
            break;
        case Application::EngineEvent::Save:
            heard.push_back("save");
            break;
        case Application::EngineEvent::Shutdown:
            heard.push_back("shutdown");
            break;
    }
}
}  // namespace

TEST(EngineHooks, AModuleHookedOntoTheEngineHearsEachFrameEndEachSaveAndTheShutdown) {
    heard.clear();
    Time::UseManualClock();
    Application::AddEngineHook(&Listen);
    Application::AddEngineHook(&Listen);
    {
        Engine engine;
        GameObject* object = GameObject::Create("doomed");
        doomed = WeakRef<GameObject>(object);
        Destroy(object);
        engine.Step(1.0f / 60.0f);
        engine.Step(1.0f / 60.0f);
        engine.SendApplicationPause(true);
        engine.SendApplicationPause(false);
        engine.SendApplicationFocus(false);
        engine.SendApplicationFocus(true);
        engine.SendApplicationQuit();
        // Two frames give two frame ends; the pause, the focus loss and the quit give one save
        // each. Coming back from pause or focus loss adds none.
        EXPECT_EQ(heard, (std::vector<std::string>{"frame end", "frame end", "save", "save", "save"}))
            << "once each, though added twice; objects destroyed in the frame are gone first";
    }
    // Sent while the engine is destroyed at the end of the block.
    EXPECT_EQ(heard.back(), "shutdown");
    // One removal undoes both adds: the second engine below runs a frame and shuts down without
    // being heard.
    Application::RemoveEngineHook(&Listen);
    heard.clear();
    {
        Engine engine;
        engine.Step(1.0f / 60.0f);
    }
    EXPECT_TRUE(heard.empty());
}

TEST(EngineHooks, TheStoreCommitsAndClosesWithTheEngine) {
    testing_support::TempFolder folder;
    Time::UseManualClock();
    // Has to be set before the engine is built, so that its store opens in this folder.
    Application::SetPersistentDataPath(folder.path());
    const auto file = folder.path() / "prefs.sqlite3";
    {
        Engine engine;
        engine.Step(1.0f / 60.0f);
        // Set after the last frame, so only the engine's destruction can commit it.
        PlayerPrefs::SetInt("Money", 9);
        EXPECT_TRUE(PlayerPrefs::isOpen());
    }
    EXPECT_FALSE(PlayerPrefs::isOpen()) << "the next engine may run on another data folder";
    EXPECT_EQ(StoredInt(file, "Money"), 9);
}
