// A process killed at any moment while it writes the save leaves a save file the next start can
// read: the old record or the new one, never an empty or partial file.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "engine/core/Application.h"
#include "game/persistence/SaveManager.h"
#include "tests/support/EngineTest.h"

namespace {

using PGSDK::SaveContainer;
using PGSDK::SaveManager;

// Writes records with a growing stone count from `first` on, as fast as it can, until killed,
// and tells `done` of every write that completed.
[[noreturn]] void WriteForever(int32_t first, int done) {
    for (int32_t mined = first; mined < first + 10'000'000; ++mined) {
        SaveManager::saveContainer.progression.stoneBlockMined = mined;
        if (SaveManager::Save(true) && write(done, "w", 1) != 1) break;
    }
    _exit(0);
}

TEST(SaveFileKillTest, KilledWriterAlwaysLeavesAReadableSave) {
    testing_support::TempFolder folder;
    engine::Application::SetPersistentDataPath(folder.path());
    SaveManager::ResetStaticState();
    const auto path = SaveManager::SavePath();
    ASSERT_TRUE(SaveManager::Save(true));

    std::mt19937 random(20261226);
    // The kill comes after a few completed writes, at a random moment of a later one.
    std::uniform_int_distribution<int> writesFirst(0, 2);
    std::uniform_int_distribution<int> waitMicroseconds(0, 8'000);
    int32_t lastSeen = 0;
    for (int round = 0; round < 40; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            WriteForever(lastSeen + 1, pipeEnds[1]);
        }
        close(pipeEnds[1]);
        const int completed = writesFirst(random);
        for (int i = 0; i < completed; ++i) {
            char byte = 0;
            ASSERT_EQ(read(pipeEnds[0], &byte, 1), 1) << "the writer stopped in round " << round;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(waitMicroseconds(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(pipeEnds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself in round " << round;

        std::string error;
        const auto record = SaveContainer::Load(path, &error);
        ASSERT_TRUE(record) << "round " << round << ": " << error;
        // Old or new, never going back, and at least as far as the writes known to be done.
        EXPECT_GE(record->progression.stoneBlockMined, lastSeen + completed) << "round " << round;
        lastSeen = record->progression.stoneBlockMined;
    }
    SaveManager::ResetStaticState();
}

}  // namespace
