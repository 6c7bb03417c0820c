/*
 * Plays taps, touches and count changes against a crowd of three machines and checks how it
 * spawns, gets selected and is sent to work. The fixture builds the scene and runs one frame,
 * since the crowd spawns at scene start. Most gesture tests then follow one path: a tap on a
 * machine selects the crowd, a few frames pass, and a later release over the ground sets the
 * working centre and clears the selection. Outlines, machine states and the two notice counters
 * show whether a step took effect or was ignored.
 */
#include "game/machines/MinionCrowdMovementManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/input/Input.h"
#include "engine/render/Outline.h"
#include "game/camera/CameraController.h"
#include "game/machines/MinionNotifications.h"
#include "tests/game/machines/MachineTestSupport.h"

using namespace machine_test;
using game::MinionCrowdMovementManager;
using game::MinionUnit;
using Selection = game::MinionCrowdMovementManager::CrowdSelectionEnumeration;

namespace {

// How often the tutorial would have been told of a selection and of an order.
class TutorialNotices {
  public:
    // Subscribes this very object by address, so the notices must reach it where it was built, and
    // the destructor has to take the same two delegates off again.
    TutorialNotices() {
        game::MinionNotifications::CrowdSelected().Add(
            engine::Delegate<void()>(this, &TutorialNotices::OnSelect));
        game::MinionNotifications::CrowdOrdered().Add(
            engine::Delegate<void()>(this, &TutorialNotices::OnOrder));
    }
    // Removal works with newly built delegates, so object and method must match those given to
    // Add. Without it the notifications, reached through static functions, would keep pointing at
    // a destroyed fixture.
    ~TutorialNotices() {
        game::MinionNotifications::CrowdSelected().Remove(
            engine::Delegate<void()>(this, &TutorialNotices::OnSelect));
        game::MinionNotifications::CrowdOrdered().Remove(
            engine::Delegate<void()>(this, &TutorialNotices::OnOrder));
    }
    void OnSelect() { ++selections; }
    void OnOrder() { ++orders; }
    int selections = 0;
    int orders = 0;
};

// Three machines idle around (0, 0, 6), away from a one-ring mine, under a camera looking down,
// with the camera pan controller and the ground marker.
class CrowdTest : public MachineTest {
  protected:
    // The last step is what makes the machines exist: tests index Machines() right away, which
    // would be empty before scene start.
    CrowdTest() {
        BuildGround();
        BuildCamera();
        BuildInventory();
        BuildMine(1, 10);
        BuildMarker();
        pan = game::CameraController::Instance();
        pan->cameraTargetPoint = engine::GameObject::Create("CameraTargetPoint");
        BuildCrowd(3, {0, 0, 6}, {1, 2});
        Step();
    }

    // Reads the outline of each machine without a null check, so the crowd's prefab must carry
    // one. The tests expect either 0 or 3, since the crowd is lit as a whole.
    int Outlined() const {
        int lit = 0;
        for (MinionUnit* unit : Machines()) {
            if (unit->GetComponent<engine::Outline>()->visible()) ++lit;
        }
        return lit;
    }

    // A tap on the first machine, then enough frames for the ground tap to count.
    void Select() {
        TapWorld(Machines()[0]->transform()->position() + Vector3(0, 0.6f, 0));
        // A failed assertion here leaves this helper but not the calling test, which carries on
        // with the failure recorded.
        ASSERT_EQ(crowd->CurrentCrowdState, Selection::SELECTED);
        // A release two frames after the selecting one is ignored. With these four frames, the
        // next tap is released about six frames after it, a tenth of a second.
        Step(4);
    }

    game::CameraController* pan = nullptr;
    // Being a member, it subscribes before the constructor's body builds the scene and
    // unsubscribes before the base fixture is torn down.
    TutorialNotices notices;
};

}  // namespace

TEST_F(CrowdTest, TheCrowdIsSpawnedToTheCountTruncatedAroundTheSpawningPointFacingTheOrigin) {
    ASSERT_EQ(crowd->minionUnits().size(), 3u);
    EXPECT_EQ(crowd->currentMinionCount, 3);
    for (MinionUnit* unit : Machines()) {
        const Vector3 offset = unit->transform()->position() - Vector3(0, 0, 6);
        // Distance is measured on the ground plane, so height does not count, and the small margin
        // allows for rounding at the ring's edges of 1 and 2.
        const float distance = std::sqrt(offset.x * offset.x + offset.z * offset.z);
        EXPECT_GE(distance, 1 - 0.05f);
        EXPECT_LE(distance, 2 + 0.05f);
        const Vector3 towardOrigin = engine::math::Normalized(-unit->transform()->position());
        // A dot product above 0.99 between unit vectors means the machine faces the origin to
        // within about 8 degrees.
        EXPECT_GT(glm::dot(unit->transform()->forward(), towardOrigin), 0.99f);
        EXPECT_EQ(unit->_minionState, MinionUnit::MinionStateEnumeration::IDLE);
    }
    EXPECT_EQ(crowd->TutorialGetFirstMachine(), Machines()[0]->gameObject());
}

// With a spacing, every machine keeps it from the others where the area has room; where it has
// none, the count is still spawned.
TEST_F(CrowdTest, SpawnedMachinesKeepTheirSpacingWhereTheAreaHasRoom) {
    // The ring is widened before spawning: six machines 1.5 apart would be hard to fit between the
    // fixture's radii of 1 and 2.
    crowd->spawnRadiusRange = {0.5f, 4};
    crowd->spawnSpacing = 1.5f;
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(crowd->SpawnMinion(), nullptr);
    // The three of the fixture came without a spacing; the three new ones keep it from everyone.
    const auto units = Machines();
    // Starts at 3 because the fixture's machines may stand closer than 1.5 to one another. The
    // inner loop still covers them, so a new machine must clear the old ones too.
    for (size_t i = 3; i < units.size(); ++i) {
        for (size_t j = 0; j < units.size(); ++j) {
            if (i == j) continue;
            const Vector3 a = units[i]->transform()->position();
            const Vector3 b = units[j]->transform()->position();
            EXPECT_GE(std::hypot(a.x - b.x, a.z - b.z), 1.5f) << i << " and " << j;
        }
    }
    // No two points of a ring with radius 4 are more than 8 apart, so a spacing of 100 cannot be
    // met. The machine must come all the same, making 3 + 3 + 1 = 7.
    crowd->spawnSpacing = 100;
    ASSERT_NE(crowd->SpawnMinion(), nullptr);
    EXPECT_EQ(crowd->minionUnits().size(), 7u);
}

// Covers a count that grows, shrinks, goes negative or carries a fraction. The crowd grows to the
// truncated count and never shrinks, and the result is read straight after the write, with no
// frame in between.
TEST_F(CrowdTest, CountChangesSpawnOnlyTheMissingMachinesAndSendThemToTheWorkingCentre) {
    struct Case {
        float count;
        size_t machines;
    };
    const Vector3 centre(5, 0, 8);
    // Setting the centre directly sends nobody, which is why the first three machines must keep a
    // zero target throughout.
    crowd->SetWorkingCenterPosition(centre);
    // The cases build on each other. 5 adds two machines to three; 2, 5.99 and -1 leave five; 6
    // adds one more.
    const std::vector<Case> cases = {{3.9f, 3}, {5, 5}, {2, 5}, {5.99f, 5}, {-1, 5}, {6, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const size_t before = crowd->minionUnits().size();
        machineCount->SetValue(c.count);
        ASSERT_EQ(crowd->minionUnits().size(), c.machines);
        // The crowd's own number follows the machines that exist, not the value last written:
        // after writing 2 it still says 5.
        EXPECT_EQ(crowd->currentMinionCount, static_cast<int>(c.machines));
        for (size_t i = 0; i < c.machines; ++i) {
            MinionUnit* unit = crowd->minionUnits()[i].get();
            if (i < 3) {
                EXPECT_EQ(unit->targetWorkPosition, Vector3(0, 0, 0)) << "the first machines were never sent";
            } else if (i >= before) {
                // Checked for machines added by this case alone, those with an index from `before`
                // on. With 5 these are indices 3 and 4, with 6 index 5.
                EXPECT_EQ(unit->targetWorkPosition, centre) << "a new machine goes to the working centre";
                EXPECT_EQ(unit->_minionState, MinionUnit::MinionStateEnumeration::WALKING);
            }
        }
    }
}

TEST_F(CrowdTest, TheSceneStartSpawnsToTheCountThenWhateverItWasChangedToBefore) {
    struct Case {
        float atCreation;
        float beforeStart;  // written between creation and scene start; NaN for no write
        size_t machines;
    };
    const std::vector<Case> cases = {{3.9f, NAN, 3}, {0.5f, NAN, 0}, {2, 4, 4}, {4, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atCreation);
        game::MinionCrowdMovementManager* second = BuildCrowd(c.atCreation, {0, 0, -8});
        // NaN differs even from itself, so the "no write" case has to be recognised with isnan and
        // not by comparison.
        if (!std::isnan(c.beforeStart)) machineCount->SetValue(c.beforeStart);
        // In the cases {2, 4, 4} and {4, 1, 1} the count changes before the start. Had that write
        // spawned machines already, the second case could not end with one.
        EXPECT_TRUE(second->minionUnits().empty()) << "nothing before scene start";
        Step();
        EXPECT_EQ(second->minionUnits().size(), c.machines) << "spawned once, to the count at scene start";
        for (const auto& unit : second->minionUnits())
            EXPECT_EQ(unit->_minionState, MinionUnit::MinionStateEnumeration::IDLE) << "and sent nowhere";
        // The crowd goes before the next case builds its own, and a frame passes so that the
        // destruction is done by then.
        engine::Destroy(second->gameObject());
        Step();
    }
}

TEST_F(CrowdTest, ATapOnAMachineSelectsTheWholeCrowdAndTheNextGroundTapSendsIt) {
    EXPECT_EQ(Outlined(), 0);
    // The second machine is tapped, not the first, so that the stored reference must come from the
    // tap and cannot be a default to the front of the list.
    MinionUnit* tapped = Machines()[1];
    TapWorld(tapped->transform()->position() + Vector3(0, 0.6f, 0));
    EXPECT_EQ(crowd->CurrentCrowdState, Selection::SELECTED);
    EXPECT_EQ(crowd->minionUnitClickedRef.get(), tapped);
    EXPECT_EQ(Outlined(), 3) << "every machine is outlined";
    EXPECT_EQ(notices.selections, 1) << "every machine reports the release; only the first counts";
    for (MinionUnit* unit : Machines())
        EXPECT_EQ(unit->_minionState, MinionUnit::MinionStateEnumeration::IDLE)
            << "the selecting tap sends nobody";
    EXPECT_EQ(crowd->GetWorkingCenterPosition(), Vector3(0, 0, 0));

    Step(4);
    const Vector3 ground(-6, 0, 10);
    TapWorld(ground);
    EXPECT_EQ(crowd->CurrentCrowdState, Selection::NONE);
    EXPECT_EQ(Outlined(), 0) << "the order clears the outline";
    EXPECT_EQ(notices.orders, 1);
    const Vector3 centre = crowd->GetWorkingCenterPosition();
    EXPECT_NEAR(centre.x, ground.x, 0.05f);
    EXPECT_NEAR(centre.y, 0, 0.01f);
    EXPECT_NEAR(centre.z, ground.z, 0.05f);
    for (MinionUnit* unit : Machines()) {
        // Compared exactly: the machines get the same centre, with no offset of their own.
        EXPECT_EQ(unit->targetWorkPosition, centre);
        EXPECT_EQ(unit->_minionState, MinionUnit::MinionStateEnumeration::WALKING);
    }
    // Fifteen frames are a quarter of a second, enough for the marker to finish its glide to the
    // new centre.
    Step(15);
    const Vector3 markerAt = marker->transform()->position();
    EXPECT_NEAR(markerAt.x, centre.x, 1e-3f);
    EXPECT_EQ(markerAt.y, 0.0f);
    EXPECT_NEAR(markerAt.z, centre.z, 1e-3f);

    // Sent, the machines walk there and then dig around it.
    EXPECT_TRUE(RunUntil(
        [&] { return engine::math::Distance(Machines()[0]->transform()->position(), centre) < 2.5f; }, 10));
}

TEST_F(CrowdTest, AReleaseSoonAfterTheSelectingOneIsNotAnOrder) {
    TapWorld(Machines()[0]->transform()->position() + Vector3(0, 0.6f, 0));
    ASSERT_EQ(crowd->CurrentCrowdState, Selection::SELECTED);
    TapWorld({-6, 0, 10});  // released two frames (1/30 s) later
    EXPECT_EQ(crowd->CurrentCrowdState, Selection::SELECTED);
    EXPECT_EQ(notices.orders, 0);
    // This release comes four frames, 1/15 s, after the selecting one and is accepted. It is just
    // two frames after the ignored release, so an ignored release does not start the wait again.
    TapWorld({-6, 0, 10});
    EXPECT_EQ(crowd->CurrentCrowdState, Selection::NONE);
}

TEST_F(CrowdTest, ATapOnAMachineWhileSelectedSendsTheCrowdToTheGroundUnderIt) {
    Select();
    MinionUnit* under = Machines()[2];
    // Copied before the tap, because the order sets the machine walking and its position would no
    // longer be the tapped one.
    const Vector3 at = under->transform()->position();
    TapWorld(at);  // its foot: the ray meets the machine's body first
    EXPECT_EQ(crowd->CurrentCrowdState, Selection::NONE);
    // The one release concerns both the machine and the ground. The order clears the selection,
    // and the machine's own report of that release must not turn it on again.
    EXPECT_EQ(notices.selections, 1) << "not selected again by the same release";
    const Vector3 centre = crowd->GetWorkingCenterPosition();
    EXPECT_NEAR(centre.x, at.x, 0.05f);
    EXPECT_NEAR(centre.y, 0, 0.01f) << "the ray passes through the machine to the ground";
    EXPECT_NEAR(centre.z, at.z, 0.05f);
}

TEST_F(CrowdTest, ReleasesOverNothingOrOutsideTheScreenChangeNothing) {
    struct Case {
        const char* what;
        Vector2 screen;
    };
    // The camera sees beyond the ground's far edges at the top and bottom of the screen.
    const std::vector<Case> cases = {
        {"past the ground's far edge", {270, 955}},
        {"left of the screen", {-50, 480}},
        {"below the screen", {270, -10}},
        {"right of the screen", {540, 480}},
        {"far away", {1e6f, 1e6f}},
    };
    // The table runs twice: first with nothing selected, where a release might wrongly select,
    // then selected, where it might wrongly send. The screen is 540 by 960, so x = 540 is the
    // first column outside it, while y = 955 is inside but shows no ground.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tap(c.screen);
        EXPECT_EQ(crowd->CurrentCrowdState, Selection::NONE) << "no machine there to select";
    }
    Select();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tap(c.screen);
        EXPECT_EQ(crowd->CurrentCrowdState, Selection::SELECTED) << "no ground there to send to";
        EXPECT_EQ(Outlined(), 3);
    }
    EXPECT_EQ(notices.selections, 1);
    EXPECT_EQ(notices.orders, 0);
    EXPECT_EQ(crowd->GetWorkingCenterPosition(), Vector3(0, 0, 0));
    for (MinionUnit* unit : Machines())
        EXPECT_EQ(unit->_minionState, MinionUnit::MinionStateEnumeration::IDLE);
}

TEST_F(CrowdTest, ReleasingAfterDraggingTheCameraKeepsTheCrowdSelectedAndUnsent) {
    Select();
    const Vector2 from = ScreenPointOf({-6, 0, 10});
    engine::Input::Feed::TouchDown(0, from);
    Step();
    // The finger moves 12 pixels down a frame, 72 in all, and is lifted at the last point it
    // reached.
    for (int i = 1; i <= 6; ++i) {
        engine::Input::Feed::TouchMove(0, from + Vector2(0, -12.0f * static_cast<float>(i)));
        Step();
    }
    // Checked before the release, so that a drag too short to count as a camera move fails here
    // and not as a puzzling order below.
    ASSERT_TRUE(pan->hasMoveDuringClick);
    engine::Input::Feed::TouchUp(0, from + Vector2(0, -72));
    Step();
    EXPECT_EQ(crowd->CurrentCrowdState, Selection::SELECTED);
    EXPECT_EQ(notices.orders, 0);
    EXPECT_EQ(Outlined(), 3);
    for (MinionUnit* unit : Machines())
        EXPECT_EQ(unit->_minionState, MinionUnit::MinionStateEnumeration::IDLE);

    // A plain tap afterwards is an order again.
    Step(2);
    TapWorld({-6, 0, 10});
    // The flag from the drag must not outlive it: the new press clears it, or no later tap could
    // send the crowd.
    EXPECT_FALSE(pan->hasMoveDuringClick);
    EXPECT_EQ(crowd->CurrentCrowdState, Selection::NONE);
}

TEST_F(CrowdTest, WithoutAGroundLayerNothingIsSentAndTheCrowdStaysSelected) {
    Select();
    // An empty mask matches no layer, so the ray finds no ground even though the tap is on it. The
    // selection must survive and a warning be logged.
    crowd->groundLayerMask = 0;
    engine::LogCapture log;
    TapWorld({-6, 0, 10});
    EXPECT_EQ(crowd->CurrentCrowdState, Selection::SELECTED);
    EXPECT_TRUE(log.Contains("[WARNING]"));
}

TEST_F(CrowdTest, TheGroundIsFoundByItsLayerWhateverTheLayersAreCalled) {
    EXPECT_EQ(crowd->groundLayerMask.value(), engine::LayerMask::MaskOf(kGroundLayer));
    // Only the number counts: a renamed or unnamed ground layer is still the ground.
    const float targetX[] = {-6, -4};
    const char* names[] = {"Floor", ""};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i]);
        engine::LayerMask::SetLayerName(kGroundLayer, names[i]);
        Select();
        // The two rounds aim at different x values, -6 and -4, so a centre left over from the
        // first cannot pass for the second.
        TapWorld({targetX[i], 0, 10});
        EXPECT_EQ(crowd->CurrentCrowdState, Selection::NONE);
        EXPECT_NEAR(crowd->GetWorkingCenterPosition().x, targetX[i], 0.05f);
        Step(4);
    }
}
