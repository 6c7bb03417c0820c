// The bounce that shows which machines a tap on the crowd took.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/camera/CameraController.h"
#include "game/core/FastTweenAnimation.h"
#include "game/machines/MinionCrowdMovementManager.h"
#include "game/machines/OutlineSetter.h"
#include "tests/game/machines/MachineTestSupport.h"

using namespace machine_test;
using game::MinionCrowdMovementManager;
using game::MinionUnit;
using Selection = game::MinionCrowdMovementManager::CrowdSelectionEnumeration;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Three idle machines, each with its look on a child model, as the level builds them.
class SelectionBounceTest : public MachineTest {
  protected:
    SelectionBounceTest() {
        BuildGround();
        BuildCamera();
        BuildInventory();
        BuildMine(1, 10);
        BuildMarker();
        game::CameraController::Instance()->cameraTargetPoint =
            engine::GameObject::Create("CameraTargetPoint");
        BuildCrowd(3, {0, 0, 6}, {1, 2});
        auto machine = MachineTemplate();
        crowd->minionPrefab = engine::Prefab::Make("Minion", [machine](engine::GameObject& root) {
            machine->Build(root);
            engine::GameObject* model = engine::GameObject::Create("Model", root.transform());
            root.GetComponent<game::OutlineSetter>()->model = model->transform();
        });
        Step();
        watch_.assign(Machines().size(), {});
    }

    // What one machine's model did over the frames watched.
    struct Watched {
        int firstAway = -1;  // frames, counted from the start of the watch, away from unit scale
        int lastAway = -1;
        int framesAway = 0;
        float tallest = 1;
        float thinnest = 1;
        // Frames from the first one away to the last one away: one bounce's length at most when
        // it bounced once (its wobble may pass through unit scale on the way).
        int span() const { return firstAway < 0 ? 0 : lastAway - firstAway + 1; }
    };

    static engine::Transform& ModelOf(MinionUnit* unit) { return *unit->outlineSetter->model.get(); }

    // Steps frames and watches every model; the machines themselves must stay at unit scale.
    void Frames(int count) {
        const auto machines = Machines();
        for (int f = 0; f < count; ++f) {
            Step(1, kFrame);
            for (size_t i = 0; i < machines.size(); ++i) {
                EXPECT_EQ(machines[i]->transform()->localScale(), Vector3(1, 1, 1))
                    << "the machine's own scale carries its collider";
                const engine::Transform* model = machines[i]->outlineSetter->model.get();
                if (model == nullptr) continue;
                const Vector3 scale = model->localScale();
                Watched& w = watch_[i];
                if (scale != Vector3(1, 1, 1)) {
                    if (w.firstAway < 0) w.firstAway = frame_;
                    w.lastAway = frame_;
                    ++w.framesAway;
                }
                w.tallest = std::max(w.tallest, scale.y);
                w.thinnest = std::min(w.thinnest, scale.x);
            }
            ++frame_;
        }
    }
    void TapWatched(Vector3 world) {
        engine::Input::Feed::MouseMove(ScreenPointOf(world));
        engine::Input::Feed::MouseButton(0, true);
        Frames(1);
        engine::Input::Feed::MouseButton(0, false);
        Frames(1);
    }
    // The record so far, and a fresh one from here.
    std::vector<Watched> Take() {
        std::vector<Watched> taken = watch_;
        watch_.assign(watch_.size(), {});
        frame_ = 0;
        return taken;
    }

  private:
    std::vector<Watched> watch_;
    int frame_ = 0;
};

}  // namespace

TEST_F(SelectionBounceTest, ASelectionBouncesEveryMachineOnceAndNothingElseDoes) {
    constexpr float kAmplitude = MinionCrowdMovementManager::kSelectionBounceAmplitude;
    const int bounceFrames =
        static_cast<int>(MinionCrowdMovementManager::kSelectionBounceSeconds / kFrame) + 2;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Every machine runs the tap test on the release and reports it; only the first report
        // selects, and the crowd bounces once for it.
        TapWatched(Machines()[static_cast<size_t>(round)]->transform()->position() + Vector3(0, 0.6f, 0));
        ASSERT_EQ(crowd->CurrentCrowdState, Selection::SELECTED);
        Frames(60);
        const std::vector<Watched> selected = Take();
        for (size_t i = 0; i < selected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_GT(selected[i].framesAway, bounceFrames / 2) << "it bounced";
            EXPECT_LE(selected[i].span(), bounceFrames) << "once, and briefly";
            // Stretched up and squashed across, as the shared bounce goes.
            EXPECT_GT(selected[i].tallest, 1 + 0.8f * game::FastTweenAnimation::kStretchFactor * kAmplitude);
            EXPECT_LT(selected[i].thinnest, 1 - 0.8f * kAmplitude);
            EXPECT_EQ(ModelOf(Machines()[i]).localScale(), Vector3(1, 1, 1)) << "and back at rest";
        }

        // While selected, a release over nothing; then the order, a tap on a machine's foot. Neither
        // bounces anyone.
        Tap({-50, 480});
        Frames(10);
        TapWatched(Machines()[2]->transform()->position());
        ASSERT_EQ(crowd->CurrentCrowdState, Selection::NONE);
        Frames(60);
        for (const Watched& w : Take())
            EXPECT_EQ(w.framesAway, 0);
    }
}

TEST_F(SelectionBounceTest, AMachineWithoutAModelIsLeftAsItIs) {
    Machines()[1]->outlineSetter->model = nullptr;
    TapWatched(Machines()[0]->transform()->position() + Vector3(0, 0.6f, 0));
    ASSERT_EQ(crowd->CurrentCrowdState, Selection::SELECTED);
    Frames(3);
    EXPECT_NE(ModelOf(Machines()[0]).localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(Machines()[1]->transform()->localScale(), Vector3(1, 1, 1));
    EXPECT_NE(ModelOf(Machines()[2]).localScale(), Vector3(1, 1, 1)) << "the others bounce all the same";
}
