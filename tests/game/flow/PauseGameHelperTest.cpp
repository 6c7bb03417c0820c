/*
 * Checks who may start and end a pause that holds the time scale at 0: a component, a game object
 * or no owner at all. Requests that do not come from the current owner are expected to change
 * nothing but the log, and a destroyed owner must not leave the game stuck. The pause state is
 * static and would outlive a test, so the fixture's destructor forces it off.
 */
#include "game/flow/PauseGameHelper.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineTest.h"

using game::PauseGameHelper;

namespace {

class Owner : public engine::Component {};

class Pause : public testing_support::EngineTest {
  protected:
    // The owners are of different kinds on purpose, a component and a bare game object, since both
    // can be the source of a pause and are named differently.
    Pause() {
        a_ = engine::GameObject::Create("OptionsWindow")->AddComponent<Owner>();
        b_ = engine::GameObject::Create("Shop");
    }
    ~Pause() override { PauseGameHelper::ForceUnpauseGame(); }

    // Running means all three at once: a pause that restored the time scale but kept its source
    // would still refuse the next owner.
    static void ExpectRunning() {
        EXPECT_FALSE(PauseGameHelper::IsPaused());
        EXPECT_EQ(engine::Time::timeScale(), 1);
        EXPECT_EQ(PauseGameHelper::pauseSource(), nullptr);
    }

    Owner* a_;
    engine::GameObject* b_;
};

}  // namespace

TEST_F(Pause, OnlyTheOwnerUnpausesAndEveryOtherRequestNamesIt) {
    PauseGameHelper::PauseGame(true, a_);
    ASSERT_TRUE(PauseGameHelper::IsPaused());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    const std::string warning = "[WARNING] Game is already paused by: " + PauseGameHelper::SourceText(a_);

    engine::LogCapture log;
    PauseGameHelper::PauseGame(true, b_);
    PauseGameHelper::PauseGame(false, b_);
    // The refused pause and the refused unpause log the same line, naming the holder and not the
    // requester; two entries in total show nothing else was logged.
    EXPECT_EQ(log.Count(warning), 2);
    EXPECT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(PauseGameHelper::pauseSource(), a_);
    EXPECT_EQ(engine::Time::timeScale(), 0);

    log.Clear();
    PauseGameHelper::PauseGame(true, a_);  // again by the owner: nothing changes
    EXPECT_TRUE(log.entries().empty());
    PauseGameHelper::PauseGame(false, a_);
    ExpectRunning();
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(Pause, AnOwnerIsNamedByItsObjectAndItsType) {
    EXPECT_EQ(PauseGameHelper::SourceText(b_), "Shop");
    // The type part is built with engine::TypeName because the spelling of a class in an unnamed
    // namespace is not portable enough for a literal.
    EXPECT_EQ(PauseGameHelper::SourceText(a_), "OptionsWindow (" + engine::TypeName<Owner>() + ")");
    EXPECT_EQ(PauseGameHelper::SourceText(nullptr), "");
}

TEST_F(Pause, UnpausingWhileRunningDoesNothingAndSaysNothing) {
    engine::LogCapture log;
    PauseGameHelper::PauseGame(false, a_);
    PauseGameHelper::PauseGame(false, nullptr);
    ExpectRunning();
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(Pause, ForcingTheUnpauseClearsAnyOwner) {
    PauseGameHelper::PauseGame(true, a_);
    PauseGameHelper::ForceUnpauseGame();
    ExpectRunning();
    PauseGameHelper::PauseGame(true, b_);
    EXPECT_EQ(PauseGameHelper::pauseSource(), b_);
}

TEST_F(Pause, AnOwnerThatIsDestroyedReleasesThePauseAtTheEndOfTheFrame) {
    PauseGameHelper::PauseGame(true, a_);
    Step(3);
    ASSERT_TRUE(PauseGameHelper::IsPaused());  // frames alone do not release a living owner
    engine::LogCapture log;
    engine::Destroy(a_->gameObject());
    // Destroy is deferred, so the release shows only after this frame has run.
    Step();
    ExpectRunning();
    EXPECT_TRUE(log.Contains("[WARNING] The game was paused by: OptionsWindow (" + engine::TypeName<Owner>() +
                             "), which is gone; unpausing the game"));

    // Another owner can pause at once.
    PauseGameHelper::PauseGame(true, b_);
    EXPECT_EQ(PauseGameHelper::pauseSource(), b_);
}

TEST_F(Pause, ARequestRightAfterTheOwnerWentIsNotRefused) {
    PauseGameHelper::PauseGame(true, a_);
    // Without a frame in between, the request from the second owner must itself notice that the
    // first is gone.
    engine::DestroyImmediate(a_->gameObject());
    engine::LogCapture log;
    PauseGameHelper::PauseGame(true, b_);
    EXPECT_EQ(PauseGameHelper::pauseSource(), b_);
    EXPECT_EQ(log.Count("[WARNING] Game is already paused by:"), 0);
    EXPECT_EQ(log.Count("which is gone; unpausing the game"), 1);
}

TEST_F(Pause, APauseWithNoOwnerStaysUntilReleasedWithNoOwner) {
    PauseGameHelper::PauseGame(true, nullptr);
    Step(2);
    ASSERT_TRUE(PauseGameHelper::IsPaused());
    engine::LogCapture log;
    PauseGameHelper::PauseGame(false, b_);
    // An absent owner has an empty text, so the warning ends after the colon.
    EXPECT_TRUE(log.Contains("[WARNING] Game is already paused by: "));
    EXPECT_TRUE(PauseGameHelper::IsPaused());
    PauseGameHelper::PauseGame(false, nullptr);
    ExpectRunning();
}
