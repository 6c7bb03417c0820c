/*
 * Checks that a data folder has one holder at a time, across real processes and not just objects
 * in one process. Holder forks a child that takes the lock, reports the outcome through a pipe and
 * stays alive until it is told to end or killed. The tests set such a child against a
 * DataFolderLock in the parent, then cover release, programs started by the holder, read-only
 * folders and a missing one.
 */
#include "engine/prefs/DataFolderLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/engine/prefs/PrefsTestSupport.h"

using engine::DataFolderLock;
using prefs_test::TempFolder;
using Result = DataFolderLock::Result;

extern char** environ;

namespace {

// Another copy of the game: a child process that takes the folder through the same class and
// holds it until told to end (the pipe closes) or killed.
class Holder {
  public:
    explicit Holder(const std::filesystem::path& folder) {
        // `ready` carries a single answer byte from child to parent. Nothing is ever written to
        // `done`; closing its write end is the signal to finish.
        int ready[2];
        int done[2];
        if (pipe(ready) != 0 || pipe(done) != 0) throw std::runtime_error("pipe failed");
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            close(ready[0]);
            // If the child kept its own copy of this write end, the read below would never see end
            // of file and the child would never finish.
            close(done[1]);
            DataFolderLock lock;
            const char answer = lock.Acquire(folder) == Result::Held ? 'h' : 'x';
            if (write(ready[1], &answer, 1) != 1) _exit(3);
            char byte;
            while (read(done[0], &byte, 1) > 0) {
            }
            // _exit runs no destructors, so the hold ends with the process itself and not through
            // DataFolderLock's cleanup.
            _exit(0);
        }
        // With the parent's copy closed, a child that dies before answering gives end of file
        // here, so held_ becomes false instead of the read blocking.
        close(ready[1]);
        close(done[0]);
        done_ = done[1];
        char answer = 0;
        held_ = read(ready[0], &answer, 1) == 1 && answer == 'h';
        close(ready[0]);
    }
    ~Holder() { End(false); }

    bool held() const { return held_; }
    // Ends the child, by letting it return or by SIGKILL, and waits for it.
    void End(bool kill) {
        // End sets pid_ to -1, so the destructor's call does nothing after an explicit End.
        if (pid_ <= 0) return;
        if (kill) ::kill(pid_, SIGKILL);
        // Must come before waitpid: a child that was not killed returns only once this end closes,
        // so waiting first would hang. After the wait the process is gone and the folder can be
        // tried at once.
        close(done_);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    int done_ = -1;
    bool held_ = false;
};

}  // namespace

TEST(DataFolderLock, ASecondCopyIsRefusedUntilTheFirstEndsHoweverItEnds) {
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "the holder is killed" : "the holder exits");
        TempFolder folder;
        Holder first(folder.path());
        ASSERT_TRUE(first.held());

        DataFolderLock second;
        EXPECT_EQ(second.Acquire(folder.path()), Result::InUse);
        EXPECT_FALSE(second.held());
        // A refused attempt must leave nothing behind that makes the next one succeed; the same
        // object then gets the folder once the holder has ended.
        EXPECT_EQ(second.Acquire(folder.path()), Result::InUse) << "and again";

        first.End(killed);
        EXPECT_EQ(second.Acquire(folder.path()), Result::Held);
        EXPECT_TRUE(second.held());
        EXPECT_TRUE(second.error().empty());
        EXPECT_TRUE(std::filesystem::exists(folder.path() / DataFolderLock::kFileName));
    }
}

TEST(DataFolderLock, ReleasingOrDestroyingTheHoldFreesTheFolder) {
    TempFolder folder;
    {
        DataFolderLock lock;
        ASSERT_EQ(lock.Acquire(folder.path()), Result::Held);
        lock.Release();
        EXPECT_FALSE(lock.held());
        // `lock` is still in scope here, so only Release can have freed the folder; the next block
        // relies on the destructor alone.
        Holder other(folder.path());
        EXPECT_TRUE(other.held());
    }
    {
        DataFolderLock lock;
        ASSERT_EQ(lock.Acquire(folder.path()), Result::Held);
    }
    Holder other(folder.path());
    EXPECT_TRUE(other.held());
}

TEST(DataFolderLock, AProgramStartedByTheHolderDoesNotKeepTheFolder) {
    TempFolder folder;
    // Kept on the heap so that reset() can end the hold while the started program is still
    // running.
    auto lock = std::make_unique<DataFolderLock>();
    ASSERT_EQ(lock->Acquire(folder.path()), Result::Held);
    pid_t sleeper = 0;
    char sleep[] = "sleep";
    char seconds[] = "30";
    char* argv[] = {sleep, seconds, nullptr};
    // A spawned program inherits descriptors not marked close-on-exec, and one tied to the lock
    // could keep the folder taken after the reset. The 30 second sleep outlasts the check.
    ASSERT_EQ(posix_spawnp(&sleeper, "sleep", nullptr, nullptr, argv, environ), 0);
    lock.reset();
    Holder other(folder.path());
    EXPECT_TRUE(other.held());
    kill(sleeper, SIGKILL);
    waitpid(sleeper, nullptr, 0);
}

TEST(DataFolderLock, AFolderThatCannotBeWritten) {
    using P = std::filesystem::perms;
    // Read and search without write: existing files can still be opened, but no new one can be
    // created.
    const P readOnlyFolder =
        P::owner_read | P::owner_exec | P::group_read | P::group_exec | P::others_read | P::others_exec;
    // Without a lock file there is nothing to hold, and nothing will be written there either.
    {
        TempFolder folder;
        std::filesystem::permissions(folder.path(), readOnlyFolder);
        // The attempt runs in a child process, and its Result comes back as a number in a
        // "result=" line that is looked up by key.
        auto seen = prefs_test::InChildBoundByPermissions([&] {
            DataFolderLock lock;
            return "result=" + std::to_string(static_cast<int>(lock.Acquire(folder.path()))) + "\n";
        });
        std::filesystem::permissions(folder.path(), P::owner_all);
        EXPECT_EQ(seen["child"], "");
        EXPECT_EQ(seen["result"], std::to_string(static_cast<int>(Result::ReadOnly)));
    }
    // With the lock file an earlier run left, the hold works through a read-only descriptor,
    // both ways.
    TempFolder folder;
    {
        DataFolderLock made;
        ASSERT_EQ(made.Acquire(folder.path()), Result::Held);
    }
    // The lock file made above stays in the folder after its hold ends, so later attempts need not
    // create one.
    std::filesystem::permissions(folder.path(), readOnlyFolder);
    std::string whileHeld;
    {
        DataFolderLock parent;
        ASSERT_EQ(parent.Acquire(folder.path()), Result::Held);
        whileHeld = prefs_test::InChildBoundByPermissions([&] {
            DataFolderLock lock;
            return "result=" + std::to_string(static_cast<int>(lock.Acquire(folder.path()))) + "\n";
        })["result"];
    }
    // The same attempt as before, but `parent` went out of scope with its block, so the expected
    // answer changes from InUse to Held.
    const std::string whenFree = prefs_test::InChildBoundByPermissions([&] {
        DataFolderLock lock;
        return "result=" + std::to_string(static_cast<int>(lock.Acquire(folder.path()))) + "\n";
    })["result"];
    std::filesystem::permissions(folder.path(), P::owner_all);
    EXPECT_EQ(whileHeld, std::to_string(static_cast<int>(Result::InUse)));
    EXPECT_EQ(whenFree, std::to_string(static_cast<int>(Result::Held)));
}

TEST(DataFolderLock, AMissingFolderFailsWithTheReason) {
    TempFolder folder;
    DataFolderLock lock;
    // A missing folder is reported as Failed, distinct from ReadOnly, and the error text has to
    // contain the full path.
    EXPECT_EQ(lock.Acquire(folder.path() / "missing"), Result::Failed);
    EXPECT_FALSE(lock.held());
    EXPECT_NE(lock.error().find((folder.path() / "missing").string()), std::string::npos) << lock.error();
}
