/*
 * Checks a burst of bills that springs out around a start point, then flies to a target while
 * shrinking to nothing. The bills are gone by the time their landing can be checked, so a probe on
 * each one writes its last position and scale to a list shared with the fixture. The tests step by
 * the durations the component itself declares, then compare that list with the expected end
 * points.
 */
#include "game/progression/Bills.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Prefab.h"
#include "tests/support/EngineTest.h"

using namespace game;
using engine::Vector3;

namespace {

// Holds plain values, since the transform they come from does not outlive the bill.
struct Landing {
    Vector3 position;
    Vector3 scale;
};

// Notes where its bill is when the bill goes.
class LandingProbe : public engine::Component {
  public:
    void OnDestroy() override { landings->push_back({transform()->position(), transform()->localScale()}); }
    // Shared ownership keeps the list alive for probes destroyed late, whatever the order in which
    // the fixture and the engine are taken down.
    std::shared_ptr<std::vector<Landing>> landings;
};

constexpr Vector3 kStart{100, 200, 0};
constexpr Vector3 kTarget{400, 1700, 0};

class BillsTest : public testing_support::EngineTest {
  protected:
    BillsTest() {
        // A fixed seed makes the scatter and the flight times the same on each run.
        engine::Random::InitState(11);
        // Keeps the new component from waking until its fields below are set.
        engine::Engine::BuildScope scene;
        start = engine::GameObject::Create("GainLabel");
        start->transform()->setPosition(kStart);
        target = engine::GameObject::Create("MoneyIcon");
        target->transform()->setPosition(kTarget);
        bills = engine::GameObject::Create("Bills")->AddComponent<Bills>();
        bills->billsGenerated = 4;
        bills->randomRadius = 50;
        bills->startPosition = start->transform();
        bills->targetPosition = target->transform();
        // The builder captures the list itself and not the fixture, and hands the same list to the
        // probe of each bill made from the template.
        bills->billTemplate = engine::Prefab::Make("Bill", [landings = landings](engine::GameObject& root) {
            root.AddComponent<LandingProbe>()->landings = landings;
        });
    }

    // Rounds to the nearest frame at 60 a second: 0.51 seconds is 30.6 frames and steps 31.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60 + 0.5f)); }
    // The component's list may still hold entries for bills that have been destroyed; those test
    // false and are skipped.
    std::vector<engine::GameObject*> Live() const {
        std::vector<engine::GameObject*> live;
        for (const auto& bill : bills->bills)
            if (bill) live.push_back(bill.get());
        return live;
    }

    // Given its value here, before the constructor body runs, because the template's builder
    // copies the pointer there.
    std::shared_ptr<std::vector<Landing>> landings = std::make_shared<std::vector<Landing>>();
    engine::GameObject* start = nullptr;
    engine::GameObject* target = nullptr;
    Bills* bills = nullptr;
};

TEST_F(BillsTest, BillsSpringOutOfTheStartThenLandSmallOnTheTarget) {
    bills->MoneyBurst();
    // No frame has been stepped yet: the bills exist as soon as the call returns.
    ASSERT_EQ(Live().size(), 4u);
    for (engine::GameObject* bill : Live())
        EXPECT_EQ(bill->transform()->parent(), start->transform());

    StepSeconds(Bills::kSpringSeconds);
    for (engine::GameObject* bill : Live()) {
        EXPECT_NEAR(bill->transform()->localScale().x, Bills::kSpringScale, 1e-3f);
        EXPECT_LE(engine::math::Distance(bill->transform()->position(), kStart), bills->randomRadius + 1e-3f);
    }

    // The shortest flight is not over yet.
    StepSeconds(Bills::kTravelSeconds * Bills::kTravelMinFactor - 0.05f);
    EXPECT_EQ(Live().size(), 4u);
    EXPECT_TRUE(landings->empty());

    // Added to the step before, this comes to the longest flight plus 0.05 seconds, so the slowest
    // bill has landed too.
    StepSeconds(Bills::kTravelSeconds * (Bills::kTravelMaxFactor - Bills::kTravelMinFactor) + 0.1f);
    EXPECT_TRUE(Live().empty());
    ASSERT_EQ(landings->size(), 4u);
    for (const Landing& landing : *landings) {
        EXPECT_LT(engine::math::Distance(landing.position, kTarget), 1e-2f);
        EXPECT_NEAR(landing.scale.x, 0.0f, 1e-4f);
    }
}

TEST_F(BillsTest, TheFlightGoesWhereTheTargetIsWhenTheSpringEnds) {
    bills->MoneyBurst();
    // The target moves halfway through the spring. A flight aimed when the burst began would end
    // at the old place and fail the check.
    StepSeconds(Bills::kSpringSeconds / 2);
    const Vector3 moved{900, 1800, 0};
    target->transform()->setPosition(moved);
    StepSeconds(Bills::kSpringSeconds / 2 + Bills::kTravelSeconds * Bills::kTravelMaxFactor + 0.1f);
    ASSERT_EQ(landings->size(), 4u);
    for (const Landing& landing : *landings)
        EXPECT_LT(engine::math::Distance(landing.position, moved), 1e-2f);
}

TEST_F(BillsTest, WithTheTargetGoneBillsShrinkWhereTheySprang) {
    bills->MoneyBurst();
    // Destroyed at once and not at the end of a frame, so the target is already missing while the
    // bills spring out.
    engine::DestroyImmediate(target);
    StepSeconds(Bills::kSpringSeconds);
    // Noted at the end of the spring, while the bills still exist to be asked.
    std::vector<Vector3> sprang;
    for (engine::GameObject* bill : Live())
        sprang.push_back(bill->transform()->position());
    StepSeconds(Bills::kTravelSeconds * Bills::kTravelMaxFactor + 0.1f);
    EXPECT_TRUE(Live().empty());
    ASSERT_EQ(landings->size(), sprang.size());
    for (const Landing& landing : *landings) {
        EXPECT_NEAR(landing.scale.x, 0.0f, 1e-4f);
        // Bills fly for different times, so landings need not come in the order of the spring
        // points. Each one is compared with all the points.
        bool atASpringPoint = false;
        for (const Vector3& point : sprang)
            atASpringPoint = atASpringPoint || engine::math::Distance(point, landing.position) < 1e-4f;
        EXPECT_TRUE(atASpringPoint);
    }
}

TEST_F(BillsTest, WithoutAStartOrATemplateNothingIsShown) {
    {
        engine::LogCapture log;
        // The start is still there, so the missing template is what stops this burst. Below, a
        // template is put back before the start is destroyed, so that each warning has one cause.
        bills->billTemplate.reset();
        bills->MoneyBurst();
        EXPECT_TRUE(log.Contains("[WARNING] Bills on Bills has no bill template"));
    }
    {
        engine::LogCapture log;
        bills->billTemplate = engine::Prefab::Make("Bill", [](engine::GameObject&) {});
        engine::DestroyImmediate(start);
        bills->MoneyBurst();
        EXPECT_TRUE(log.Contains("[WARNING] Bills on Bills has no start position"));
    }
    EXPECT_TRUE(Live().empty());
}

}  // namespace
