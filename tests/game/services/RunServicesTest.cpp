/*
 * Checks that CreateRunServices makes the run's services a single time and that they survive a
 * scene change. It is called twice before a scene load and once after it; the instances are then
 * compared, and the written events are counted to reveal any doubled service.
 */
#include "game/services/RunServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/mine/StoneBlockNotifications.h"
#include "game/persistence/SaveManager.h"
#include "game/services/EventHandler.h"
#include "game/services/HapticHandler.h"
#include "game/services/StudioAnalytics.h"
#include "tests/game/services/ServicesTestSupport.h"

using services_test::WrittenEvent;

namespace {

class RunServicesTest : public services_test::ServicesTest {
  protected:
    // The block mined below is counted in the static save record, so that is reset around the
    // test.
    RunServicesTest() { PGSDK::SaveManager::ResetStaticState(); }
    ~RunServicesTest() override { PGSDK::SaveManager::ResetStaticState(); }
};

TEST_F(RunServicesTest, TheServicesAreMadeOnceAndOutliveASceneLoad) {
    // An empty scene, so a service found after the load was carried over and not built by the
    // scene.
    engine_.scenes().RegisterScene("Other", [](engine::Scene&) {});
    game::CreateRunServices();
    game::CreateRunServices();
    Step();
    game::EventHandler* events = game::EventHandler::Instance();
    engine_.scenes().LoadScene("Other");
    Step();
    game::CreateRunServices();
    EXPECT_EQ(game::EventHandler::Instance(), events);
    for (const engine::Component* service : std::vector<const engine::Component*>{
             game::AdrovaHost::Instance(), events, game::HapticHandler::Instance(),
             TG::Studio::Analytics::StudioAnalytics::Instance()}) {
        ASSERT_NE(service, nullptr);
        // Belonging to the kept scene is what lets a service outlive the load.
        EXPECT_EQ(service->gameObject()->scene(), engine_.scenes().keptScene());
    }

    StepUntilSdkInitialised();
    game::StoneBlockNotifications::StoneBlockMined().Invoke();
    // One session event and one block: nothing was made twice.
    EXPECT_EQ(Written("Miscellaneous:"), (std::vector<WrittenEvent>{{"Miscellaneous:DailySessions:0", 0}}));
    // A second event handler would have counted the same block again.
    EXPECT_EQ(Written("Progression:").size(), 1u);
}

}  // namespace
