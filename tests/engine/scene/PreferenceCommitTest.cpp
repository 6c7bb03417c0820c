#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/support/EngineTest.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
// What another process would read from the store file right now.
int StoredInt(const std::filesystem::path& file, const char* key) {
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
        PlayerPrefs::SetInt("Stone", ++value);
        c.notify(engine_);
        EXPECT_EQ(StoredInt(file(), "Stone"), value) << c.name;
    }
    engine_.SendApplicationPause(false);
    engine_.SendApplicationFocus(true);
}
