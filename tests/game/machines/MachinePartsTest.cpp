// The machine's small parts and the crowd's companions, each on its own object.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "game/camera/CameraInputLayerMaskSetter.h"
#include "game/machines/CircleLineRenderer.h"
#include "game/machines/DrillMinionAnimation.h"
#include "game/machines/FullWarningSign.h"
#include "game/machines/MiningMovementHandler.h"
#include "game/machines/OutlineSetter.h"
#include "game/machines/WorkTargetDisplay.h"
#include "tests/game/machines/MachineTestSupport.h"

using namespace machine_test;
using engine::GameObject;

namespace {

// Adds nothing to the shared machine fixture except a suite name of its own; each test creates the
// one part it looks at.
class MachinePartsTest : public MachineTest {};

}  // namespace

// The value rises to the length and falls back, repeating every two lengths. With length 0.2, t =
// 0.3 gives 0.4 - 0.3 = 0.1 and t = -0.1 counts as 0.3, also 0.1. With length 1, 7.05 is 1.05 into
// its period and gives 0.95. A zero or negative length gives 0.
TEST(MiningMovementHandlerPingPong, BouncesBetweenZeroAndTheLength) {
    struct Case {
        float t, length, expected;
    };
    const std::vector<Case> cases = {
        {0, 0.2f, 0},       {0.1f, 0.2f, 0.1f},  {0.2f, 0.2f, 0.2f}, {0.3f, 0.2f, 0.1f}, {0.4f, 0.2f, 0},
        {0.5f, 0.2f, 0.1f}, {-0.1f, 0.2f, 0.1f}, {7.05f, 1, 0.95f},  {123.4f, 0, 0},     {1, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(game::MiningMovementHandler::PingPong(c.t, c.length), c.expected, 1e-4f)
            << "t " << c.t << " length " << c.length;
}

TEST_F(MachinePartsTest, TheDrillHeadPushesDeeperAsTheBlockWearsAndSlidesHomeWhenStopped) {
    auto* head = GameObject::Create("DrillHead")->AddComponent<game::MiningMovementHandler>();
    // With no shake the head settles exactly on its target, so the depth can be compared with a
    // fixed number.
    head->pingPongMax = 0;  // the push alone
    struct Case {
        float life, depth;
    };
    // From 0.5 at full life to 1.8 at none; beyond the ends it stays there.
    const std::vector<Case> cases = {{1, 0.5f}, {0.5f, 1.15f}, {0, 1.8f}, {-0.2f, 1.8f}, {3, 0.5f}};
    // Depth is 0.5 + 1.3 x (1 - life): half a life gives 0.5 + 0.65 = 1.15. Lives of -0.2 and 3
    // are held to 0 and 1 first.
    for (const Case& c : cases) {
        head->StartMining();
        // The head approaches its target over several frames, and the life is reported on each of
        // them as mining would do. 120 frames give it two seconds to settle.
        for (int i = 0; i < 120; ++i) {
            Step();
            head->UpdateBlockLife(c.life);
        }
        EXPECT_FLOAT_EQ(head->zPositionTarget, c.depth) << "life " << c.life;
        EXPECT_NEAR(head->transform()->localPosition().z, c.depth, 1e-3f) << "life " << c.life;
    }
    EXPECT_TRUE(head->isMining);
    head->StopMining();
    EXPECT_FALSE(head->isMining);
    // No more life reports come after the stop, so the head must find its way back to zero by
    // itself, within a third of a second.
    Step(20);
    EXPECT_NEAR(head->transform()->localPosition().z, 0, 1e-4f);
}

TEST_F(MachinePartsTest, TheDrillHeadShakesAheadOfItsTarget) {
    auto* head = GameObject::Create("DrillHead")->AddComponent<game::MiningMovementHandler>();
    head->StartMining();
    // Starting values outside the head's reach, so the first measured frame replaces both.
    float lowest = 10, highest = -10;
    for (int i = 0; i < 240; ++i) {
        Step();
        head->UpdateBlockLife(1);
        // The first two seconds are the push from rest up to the target; counting them would make
        // the lowest point the start and not the shake.
        if (i < 120) continue;
        lowest = std::min(lowest, head->transform()->localPosition().z);
        highest = std::max(highest, head->transform()->localPosition().z);
    }
    // At full life the target is 0.5. A lowest point above it means the shake is added outward and
    // does not swing around the target.
    EXPECT_GT(lowest, 0.5f) << "the shake keeps the head ahead of the target";
    EXPECT_GT(highest - lowest, 0.05f) << "and it moves";
}

TEST_F(MachinePartsTest, TheDrillSpinsWhilePoweredAndItsSparksFollowThePower) {
    GameObject* object = GameObject::Create("Drill");
    auto* sparks = object->AddComponent<engine::ParticleSystem>();
    // With its own start switched off, the particle system can emit only because the drill told it
    // to.
    sparks->main.playOnAwake = false;
    auto* drill = object->AddComponent<game::DrillMinionAnimation>();
    drill->drillParticles = sparks;

    drill->Mining();
    Step();
    // 1 - 20 x (1/60) of it: two thirds of the power left, above the sparks' threshold.
    EXPECT_NEAR(drill->_drillCurrentPower, 2.0f / 3.0f, 1e-4f);
    EXPECT_TRUE(sparks->isEmitting());
    // The object starts unrotated, so its angle from the identity is all that the drill has
    // turned: two thirds of 3 degrees, about 2.
    const float turned = engine::math::Angle(engine::math::Identity(), object->transform()->localRotation());
    EXPECT_NEAR(turned, 2.0f / 3.0f * 180.0f / 60.0f, 0.05f) << "power x 180 degrees per second";

    // Left alone it winds down and stops spraying.
    Step(3);
    // Keeping two thirds a frame, the power goes from 0.67 through 0.44 and 0.30 to about 0.20.
    EXPECT_LE(drill->_drillCurrentPower, 0.3f);
    EXPECT_FALSE(sparks->isEmitting());
    EXPECT_FALSE(drill->_particleSystemStarted);

    // Kept powered every frame it keeps spraying.
    for (int i = 0; i < 30; ++i) {
        // The power fades on every step, so it has to be renewed before each one for the sparks to
        // last.
        drill->Mining();
        Step();
    }
    EXPECT_TRUE(sparks->isEmitting());
    Step(1, 1.0f);  // a long frame takes all the power at once
    // Exactly zero, not below: 20 x 1 s would take twenty times the power there is, so the loss
    // has to stop at the whole of it.
    EXPECT_EQ(drill->_drillCurrentPower, 0.0f);
}

TEST_F(MachinePartsTest, AWoundDownDrillStandsStillUntilPoweredAgain) {
    GameObject* object = GameObject::Create("Drill");
    // A child's pose changes whenever its parent is moved, so the cone's stamp also reveals a
    // write to the drill's rotation too small to see in the angle.
    GameObject* cone = GameObject::Create("Cone", object->transform());
    auto* drill = object->AddComponent<game::DrillMinionAnimation>();
    drill->Mining();
    Step();
    // Ten seconds alone: the power fades far below anything that could turn the drill.
    Step(600);
    const uint64_t stamp = cone->transform()->poseStamp();
    const engine::Quaternion rest = object->transform()->localRotation();
    Step(60);
    EXPECT_EQ(cone->transform()->poseStamp(), stamp) << "a drill at rest moves none of its parts";
    EXPECT_EQ(object->transform()->localRotation(), rest);

    drill->Mining();
    Step();
    // The restart behaves like a first start: the stamp moves on, and one powered frame turns the
    // drill about 2 degrees from where it rested.
    EXPECT_NE(cone->transform()->poseStamp(), stamp);
    EXPECT_NEAR(engine::math::Angle(rest, object->transform()->localRotation()), 2.0f / 3.0f * 180.0f / 60.0f,
                0.05f);
}

TEST_F(MachinePartsTest, TheFullWarningSignStartsHiddenAndFadesInAndOutWithABounce) {
    GameObject* object = GameObject::Create("FullWarningSign");
    auto* group = object->AddComponent<engine::CanvasGroup>();
    auto* sign = object->AddComponent<game::FullWarningSign>();
    // Checked before any frame has run: the sign must be invisible from its creation, or it would
    // flash up on the first frame.
    EXPECT_EQ(group->alpha(), 0.0f);

    sign->Display();
    // Three frames of 0.02 s stop 0.06 s into the animation, where the stretch and a partial alpha
    // can both be seen. Fifteen more bring it to 0.36 s, past its end.
    Step(3, 0.02f);
    EXPECT_GT(object->transform()->localScale().y, 1.0f) << "the bounce stretches it up";
    EXPECT_GT(group->alpha(), 0.0f);
    EXPECT_LT(group->alpha(), 1.0f);
    Step(15, 0.02f);
    EXPECT_EQ(group->alpha(), 1.0f);
    EXPECT_NEAR(object->transform()->localScale().y, 1.0f, 1e-4f);

    // Hidden half way through showing, it fades out from where it is and ends hidden.
    sign->Hide();
    // Hide, show and hide again overlap, none of the first two having time to finish. Ending at
    // zero alpha shows that the last call wins and no earlier fade carries on beneath it.
    Step(3, 0.02f);
    sign->Display();
    Step(2, 0.02f);
    sign->Hide();
    Step(20, 0.02f);
    EXPECT_EQ(group->alpha(), 0.0f);
}

TEST_F(MachinePartsTest, TheOutlineSetterHidesTheOutlineAtCreationAndLightsItWhite) {
    GameObject* object = GameObject::Create("Machine");
    auto* outline = object->AddComponent<engine::Outline>();
    // These values differ from the setter's own, so the checks below can pass only if adding the
    // setter overwrote them.
    outline->OutlineColor = engine::Color(1, 0, 0, 1);
    outline->OutlineWidth = 11;
    outline->BlurWidth = 7;
    outline->ReferenceHeight = 0;
    auto* setter = object->AddComponent<game::OutlineSetter>();
    EXPECT_EQ(outline->OutlineColor, engine::Color(0, 0, 0, 0));
    EXPECT_EQ(outline->OutlineWidth, game::OutlineSetter::kOutlineWidth);
    EXPECT_EQ(outline->BlurWidth, game::OutlineSetter::kBlurWidth);
    // The widths follow the screen's height, so the selection reads alike on every phone.
    EXPECT_EQ(outline->ReferenceHeight, game::OutlineSetter::kReferenceHeight);
    EXPECT_FALSE(outline->visible());
    setter->ActiveOutline();
    EXPECT_EQ(outline->OutlineColor, engine::Color(1, 1, 1, 1));
    EXPECT_TRUE(outline->visible());
    setter->HideOutline();
    EXPECT_EQ(outline->OutlineColor, engine::Color(0, 0, 0, 0));
    EXPECT_FALSE(outline->visible());
}

TEST_F(MachinePartsTest, TheMarkerGlidesToTheGroundUnderEachNewPoint) {
    auto* marker = game::WorkTargetDisplay::Instance();
    marker->transform()->setPosition({0, 3, 0});
    // The height of 7 is there to be ignored: the marker keeps x and z of the point and goes to
    // the ground at 0.
    marker->SetPosition({4, 7, -2});
    Step(6);  // 0.1 s: on its way
    const Vector3 halfway = marker->transform()->position();
    EXPECT_GT(halfway.x, 0.5f);
    EXPECT_LT(halfway.x, 4);
    // A new point mid-glide replaces the old one.
    marker->SetPosition({-3, 2, 5});
    Step(13);
    // Compared exactly: the glide must end on its target, with nothing left of the old course
    // toward (4, 0, -2).
    EXPECT_EQ(marker->transform()->position(), Vector3(-3, 0, 5));
    marker->Show();
    marker->Hide();
    EXPECT_EQ(marker->transform()->position(), Vector3(-3, 0, 5)) << "showing and hiding change nothing";
}

TEST_F(MachinePartsTest, TheCircleClosesOnItselfAroundItsCentre) {
    GameObject* centre = GameObject::Create("Centre");
    centre->transform()->setPosition({2, 0.1f, -1});
    // The builder captures `centre` by reference, so the prefab has to be instantiated while this
    // test's local is alive.
    const engine::Prefab circlePrefab("Circle", [&](GameObject& root) {
        auto* line = root.AddComponent<engine::LineRenderer>();
        auto* circle = root.AddComponent<game::CircleLineRenderer>();
        circle->_center = centre->transform();
        circle->_radius = 3;
        circle->_vertexCount = 8;
        circle->line = line;
    });
    GameObject* object = engine::Instantiate(circlePrefab);
    auto* line = object->GetComponent<engine::LineRenderer>();
    // Eight vertices need nine points, because the last repeats the first to close the ring. The
    // count is set by instantiation; the positions are read after a frame.
    EXPECT_EQ(line->positionCount(), 9);
    Step();
    for (int i = 0; i <= 8; ++i) {
        // One eighth of a turn per point: point 2 is at 90 degrees, which is (2, 0.1, 2) for this
        // centre and radius.
        const float theta = static_cast<float>(i) * engine::math::kPi / 4;
        const Vector3 expected = Vector3(2, 0.1f, -1) + Vector3(std::cos(theta) * 3, 0, std::sin(theta) * 3);
        EXPECT_NEAR(engine::math::Distance(line->GetPosition(i), expected), 0, 1e-4f) << "point " << i;
    }
    EXPECT_NEAR(engine::math::Distance(line->GetPosition(8), line->GetPosition(0)), 0, 1e-4f);
    // It follows its centre.
    centre->transform()->setPosition({0, 0, 0});
    Step();
    // Point 2 again, at 90 degrees: the cosine is 0 and the sine 1, so with the centre at the
    // origin it lies 3 along z.
    EXPECT_NEAR(engine::math::Distance(line->GetPosition(2), Vector3(0, 0, 3)), 0, 1e-4f);
}

TEST_F(MachinePartsTest, TheCamerasEventMaskIsSetAtSceneStart) {
    const engine::Prefab cameraPrefab("Camera", [](GameObject& root) {
        root.AddComponent<engine::Camera>();
        // The mask is assigned inside the builder, so it is in place before the scene start that
        // hands it to the camera.
        root.AddComponent<game::CameraInputLayerMaskSetter>()->inputLayerMask =
            engine::LayerMask::MaskOf(kGroundLayer) | engine::LayerMask::MaskOf(kMachineLayer);
    });
    GameObject* object = engine::Instantiate(cameraPrefab);
    auto* camera = object->GetComponent<engine::Camera>();
    // Until the start has run, the camera still accepts every layer, which shows that the step
    // below makes the change.
    EXPECT_EQ(camera->eventMask(), 0xFFFFFFFFu);
    Step();
    EXPECT_EQ(camera->eventMask(), (1u << kGroundLayer) | (1u << kMachineLayer));
}
