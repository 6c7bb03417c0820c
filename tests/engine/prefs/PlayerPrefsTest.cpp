/*
 * Drives the static PlayerPrefs calls against real SQLite files and checks what a reopened store
 * or a separate raw connection finds there. PlayerPrefs is one shared state for the whole process,
 * so the fixture closes it around each test and sets the data path before the first call can open
 * anything. Two tests fork a child that writes frames and dies by SIGKILL, so no destructor or
 * Close runs; the parent then opens the file and checks which frames survived.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

using engine::Application;
using engine::LogCapture;
using engine::PlayerPrefs;
using prefs_test::FilesStartingWith;
using prefs_test::RawDb;
using prefs_test::TempFolder;

namespace {

class PlayerPrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must come first: a store left open would keep its old file, and the tests that rely on
        // opening at first use would not reach the new folder.
        PlayerPrefs::Close();
        Application::SetPersistentDataPath(folder.path());
    }
    void TearDown() override { PlayerPrefs::Close(); }

    TempFolder folder;
    // Declared after `folder`, since members are initialised in declaration order and this one
    // reads folder.path().
    std::filesystem::path file = folder.path() / "prefs.sqlite3";
};

// Runs `body` in a child process that stops itself only when killed. The child reports through
// the pipe once `body` is done; the parent then sends SIGKILL, as a player's task killer would.
template <typename Body>
void RunChildAndKillIt(Body body, std::chrono::milliseconds delayBeforeKill) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        body([&] {
            const char byte = 'r';
            if (write(ready[1], &byte, 1) != 1) _exit(3);
        });
        // The child must not return from here: it would carry on as a second copy of the test
        // program and run the parent's checks.
        for (;;)
            pause();
    }
    // With the parent's write end closed, the child holds the last one. If it dies early, read
    // returns 0 instead of blocking and `reported` is false.
    close(ready[1]);
    char byte = 0;
    const bool reported = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    std::this_thread::sleep_for(delayBeforeKill);
    kill(child, SIGKILL);
    // The child is reaped before the first ASSERT, because a failing one returns at once and would
    // leave a zombie behind.
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(reported) << "the child died before it was ready";
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

}  // namespace

TEST_F(PlayerPrefsTest, OpensTheDefaultFileOnFirstUse) {
    EXPECT_FALSE(PlayerPrefs::isOpen());
    PlayerPrefs::SetInt("coins", 12);
    EXPECT_TRUE(PlayerPrefs::isOpen());
    EXPECT_TRUE(PlayerPrefs::isPersistent());
    EXPECT_EQ(PlayerPrefs::path(), file);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(RawDb(file).Query("SELECT value FROM prefs WHERE key = 'coins'")[0][0], "12");
}

TEST_F(PlayerPrefsTest, CommitFrameNeverOpensAStore) {
    PlayerPrefs::CommitFrame();
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(PlayerPrefs::isOpen());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(PlayerPrefsTest, ValuesSurviveCloseAndReopen) {
    PlayerPrefs::SetInt("coins", 99);
    PlayerPrefs::SetFloat("volume", 0.3f);
    PlayerPrefs::SetString("name", "Quarry");
    PlayerPrefs::SetInt("gone", 1);
    PlayerPrefs::CommitFrame();
    // Deleted after the last CommitFrame, so it is up to Close to bring this change to the file.
    PlayerPrefs::DeleteKey("gone");
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::isOpen());

    // No Open here: the first read after Close has to open the default file by itself.
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 99);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.3f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Quarry");
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    EXPECT_EQ(PlayerPrefs::GetInt("volume", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("missing", "none"), "none");

    PlayerPrefs::DeleteAll();
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
    EXPECT_FALSE(PlayerPrefs::HasKey("name"));
}

TEST_F(PlayerPrefsTest, OpenSwitchesFilesAndCommitsTheOldOne) {
    const auto other = folder.path() / "profile-2.sqlite3";
    PlayerPrefs::Open(other);
    EXPECT_EQ(PlayerPrefs::path(), other);
    PlayerPrefs::SetInt("profile", 2);
    PlayerPrefs::Open(file);
    EXPECT_FALSE(PlayerPrefs::HasKey("profile"));
    EXPECT_EQ(RawDb(other).Query("SELECT value FROM prefs WHERE key = 'profile'")[0][0], "2");
}

TEST_F(PlayerPrefsTest, KilledProcessKeepsCommittedFramesOnly) {
    RunChildAndKillIt(
        [&](auto ready) {
            PlayerPrefs::Open(file);
            for (int i = 0; i < 300; ++i) {
                PlayerPrefs::SetInt("committed/int/" + std::to_string(i), i);
                PlayerPrefs::SetFloat("committed/float/" + std::to_string(i), static_cast<float>(i) * 0.1f);
            }
            PlayerPrefs::SetString("committed/name", "Saved");
            PlayerPrefs::CommitFrame();

            // The frame in progress when the process dies.
            for (int i = 0; i < 300; ++i)
                PlayerPrefs::SetInt("uncommitted/" + std::to_string(i), i);
            // Changing and deleting committed keys matters as much as adding new ones: part of
            // this frame reaching the file would show as 1000, "Lost" or a missing key 1.
            PlayerPrefs::SetInt("committed/int/0", 1000);
            PlayerPrefs::SetString("committed/name", "Lost");
            PlayerPrefs::DeleteKey("committed/int/1");
            ready();
        },
        std::chrono::milliseconds(0));

    LogCapture log;
    PlayerPrefs::Open(file);
    EXPECT_EQ(log.Count("[ERROR]"), 0);
    EXPECT_EQ(log.Count("[WARNING]"), 0);
    EXPECT_TRUE(FilesStartingWith(folder.path(), "prefs.sqlite3.corrupt-").empty());
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(PlayerPrefs::GetInt("committed/int/" + std::to_string(i), -1), i);
        EXPECT_EQ(PlayerPrefs::GetFloat("committed/float/" + std::to_string(i), -1.0f),
                  static_cast<float>(i) * 0.1f);
        EXPECT_FALSE(PlayerPrefs::HasKey("uncommitted/" + std::to_string(i)));
    }
    EXPECT_EQ(PlayerPrefs::GetString("committed/name"), "Saved");
}

TEST_F(PlayerPrefsTest, KillDuringCommitsLeavesAWholeFrame) {
    constexpr int kKeys = 2000;
    RunChildAndKillIt(
        [&](auto ready) {
            PlayerPrefs::Open(file);
            for (int frame = 1;; ++frame) {
                // One frame gives all keys the same number, so a half-written frame shows up as a
                // mix: block/0 at 7 and block/5 at 6 count as one mismatch below.
                for (int i = 0; i < kKeys; ++i)
                    PlayerPrefs::SetInt("block/" + std::to_string(i), frame);
                PlayerPrefs::CommitFrame();
                // Reported after the third commit, which is why the parent may demand at least
                // frame 3. The child goes on committing while the parent waits out its delay.
                if (frame == 3) ready();
            }
        },
        std::chrono::milliseconds(30));

    {
        RawDb db(file);
        EXPECT_EQ(db.Query("PRAGMA integrity_check")[0][0], "ok");
    }
    LogCapture log;
    PlayerPrefs::Open(file);
    EXPECT_EQ(log.Count("[ERROR]"), 0);
    const int frame = PlayerPrefs::GetInt("block/0", -1);
    EXPECT_GE(frame, 3);
    int mismatches = 0;
    for (int i = 0; i < kKeys; ++i)
        mismatches += PlayerPrefs::GetInt("block/" + std::to_string(i), -1) != frame;
    EXPECT_EQ(mismatches, 0) << "a frame was only partly written";
}

TEST_F(PlayerPrefsTest, UnwritableDataFolderRunsInMemory) {
    const auto blocker = folder.path() / "file";
    prefs_test::WriteBytes(blocker, "x");
    LogCapture log;
    // The parent of this path is a regular file, so opening fails even for root, whom permission
    // bits would not stop.
    PlayerPrefs::Open(blocker / "prefs.sqlite3");
    EXPECT_TRUE(PlayerPrefs::isOpen());
    EXPECT_FALSE(PlayerPrefs::isPersistent());
    PlayerPrefs::SetInt("coins", 4);
    for (int frame = 0; frame < 5; ++frame)
        PlayerPrefs::CommitFrame();
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 4);
    EXPECT_EQ(log.Count("[ERROR]"), 1);
    EXPECT_EQ(log.entries().size(), 1u);
}
