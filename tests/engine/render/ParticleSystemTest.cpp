/*
 * Checks particle emission, ageing and drawing on a system with known settings, so that expected
 * counts can be worked out by hand. Time moves in two ways: Step runs whole frames and fills the
 * recorded stats, while Simulate advances one system by a given time. Most tests start with a
 * system that is not playing and emit by hand or call Play once its fields are set.
 */
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "tests/engine/render/RenderTestFixture.h"

using namespace engine;
using testing_support::RenderTest;

namespace {
class Particles : public RenderTest {
  protected:
    Particles() { MakeCamera(); }

    ParticleSystem* MakeSystem(bool play) {
        GameObject* go = GameObject::Create("Sparks");
        ParticleSystem* ps;
        {
            Engine::BuildScope scope;  // fields set before it is enabled
            ps = go->AddComponent<ParticleSystem>();
            // This must be set before the scope closes, as the first test expects the system to be
            // playing as soon as it is returned.
            ps->main.playOnAwake = play;
            ps->main.startLifetime = 1.0f;
            ps->main.startSpeed = 2.0f;
            ps->main.duration = 2;
            ps->emission.rateOverTime = 20;
        }
        return ps;
    }
};
}  // namespace

TEST_F(Particles, EmitsAtItsRateWhilePlayingAndDiesAfterStopping) {
    ParticleSystem* ps = MakeSystem(true);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(ps->isEmitting());
    Step(30, 1.0f / 60);  // half a second at 20 per second
    // Half a second at 20 per second is 10 particles, and none has reached its one-second lifetime
    // yet. The margin of one allows for rounding in the summed frame times.
    EXPECT_NEAR(ps->particleCount(), 10, 1);
    EXPECT_EQ(stats().particles, ps->particleCount()) << "every live particle is drawn";

    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying()) << "the live particles play out";
    const int left = ps->particleCount();
    Step(30, 1.0f / 60);
    EXPECT_LE(ps->particleCount(), left);
    // With the 30 frames before, this makes 70 frames or about 1.17 seconds since the stop, longer
    // than the one-second lifetime.
    Step(40, 1.0f / 60);  // past every lifetime
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(stats().particles, 0);
}

TEST_F(Particles, EmitWorksWhileStoppedAndTimeScaleFreezesIt) {
    ParticleSystem* ps = MakeSystem(false);
    EXPECT_FALSE(ps->isPlaying());
    ps->Emit(5);
    EXPECT_EQ(ps->particleCount(), 5);
    const Vector3 before = ps->particles()[0].position;
    Time::setTimeScale(0);
    Step(10);
    EXPECT_EQ(ps->particles()[0].position, before) << "scaled time stands still";
    Time::setTimeScale(1);
    Step(10);
    EXPECT_NE(ps->particles()[0].position, before);
    Step(60);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, BurstsFireOncePerCycleAndNonLoopingEnds) {
    ParticleSystem* ps = MakeSystem(false);
    ps->emission.rateOverTime = 0;
    ps->emission.bursts = {{0.0f, 7}, {0.5f, 3}};
    // Ten seconds outlast the 5.75 simulated below, so no particle dies and the count shows only
    // what was emitted.
    ps->main.startLifetime = 10.0f;
    ps->main.loop = false;
    ps->Play();
    // At 0.25 s only the burst at 0 has fired, giving 7. At 0.75 s the one at 0.5 has added 3, and
    // by 5.75 s the two-second cycle is long over.
    ps->Simulate(0.25f);
    EXPECT_EQ(ps->particleCount(), 7);
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 10);
    ps->Simulate(5.0f);
    EXPECT_EQ(ps->particleCount(), 10) << "one cycle only";
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());

    ps->main.loop = true;
    // A plain Stop would leave the ten live particles to be counted with the next run.
    ps->Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Play();
    ps->Simulate(1.9f);
    ps->Simulate(0.2f);  // crosses into the second cycle
    // At 2.1 s the second cycle is 0.1 s old: its first burst has fired again, 7 + 3 + 7 = 17, and
    // its second is still to come.
    EXPECT_EQ(ps->particleCount(), 17);
}

TEST_F(Particles, ConeShapeSpreadsWithinItsAngleAndGravityPulls) {
    ParticleSystem* ps = MakeSystem(false);
    ps->shape.angle = 20;
    ps->shape.radius = 0;
    ps->Emit(200);
    for (const auto& p : ps->particles()) {
        const float angle = math::Angle(p.velocity, math::kForward);
        ASSERT_LE(angle, 20.0f + 1e-3f);
        ASSERT_NEAR(glm::length(p.velocity), 2.0f, 1e-4f);
    }
    // Without this, the first particle below would be one from the cone and not the one emitted at
    // rest.
    ps->Clear();
    ps->main.gravityModifier = 1;
    ps->main.startSpeed = 0.0f;
    ps->Emit(1);
    ps->Simulate(0.5f);
    // Starting at rest, the particle's speed comes from gravity alone: 9.81 * 0.5 = 4.905
    // downward.
    EXPECT_NEAR(ps->particles()[0].velocity.y, -9.81f * 0.5f, 1e-4f);
}

TEST_F(Particles, SameSeedSameEffect) {
    // Seeds the shared random generator before anything is emitted, so the result depends on the
    // seed and not on earlier tests. The random size is added to each position so that one
    // comparison covers both.
    auto run = [this](uint32_t seed) {
        Random::InitState(seed);
        ParticleSystem* ps = MakeSystem(false);
        ps->shape.shapeType = ParticleSystemShapeType::Sphere;
        ps->main.startSize = ParticleRange(0.5f, 1.5f);
        ps->Emit(20);
        std::vector<Vector3> positions;
        for (const auto& p : ps->particles())
            positions.push_back(p.position + Vector3(p.startSize));
        DestroyImmediate(ps->gameObject());
        return positions;
    };
    EXPECT_EQ(run(11), run(11));
    EXPECT_NE(run(11), run(12));
}

TEST_F(Particles, DisablingClearsAndReenablingPlaysOnAwakeAgain) {
    ParticleSystem* ps = MakeSystem(true);
    Step(20);
    EXPECT_GT(ps->particleCount(), 0);
    ps->gameObject()->SetActive(false);
    // Checked with no Step in between: the particles go at the moment the object is switched off.
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    ps->gameObject()->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(Particles, ColourAndSizeOverLifetimeShapeTheDrawnParticles) {
    ParticleSystem* ps = MakeSystem(false);
    ps->colorOverLifetime.enabled = true;
    ps->sizeOverLifetime.enabled = true;
    ps->main.startSize = 2.0f;
    ps->Emit(1);
    // Halfway through its life the particle's size is 2 * 0.5 = 1 and its alpha has fallen from 1
    // to 0.5.
    ps->Simulate(0.5f);  // half of its one-second life
    std::vector<ParticleInstance> drawn;
    ps->GetDrawInstances(drawn);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NEAR(drawn[0].size, 1.0f, 1e-5f);
    EXPECT_NEAR(drawn[0].color.a, 0.5f, 1e-5f);
}
