// The level's tuning as a player meets it: the avatar walks at its pace from the level file,
// about twice a machine's, and stays on the playing field however long it is pushed at an edge;
// the machines' navigation agents take their radius, acceleration and turning speed from the
// file; and those fields are range-checked with the file and the field named.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/Engine.h"
#include "game/assets/AssetReader.h"
#include "game/avatar/PlayerController.h"
#include "game/core/DataTables.h"
#include "game/core/FloatScriptableData.h"
#include "game/core/ReferenceBase.h"
#include "game/machines/MinionCrowdMovementManager.h"
#include "game/scenes/LevelScene.h"
#include "game/scenes/LevelSettings.h"
#include "tests/support/EngineTest.h"
#include "tests/support/MenuTap.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// The shipped level, or the shipped one changed by the test, under a camera that looks along +Z:
// the stick's right is +X in the world and its up is +Z.
class LevelTuning : public testing_support::EngineTest {
  protected:
    LevelTuning() {
        game::ResetDataTablesForTests();
        const auto error = game::LevelSettings::Load(game::AssetPaths::Resolve("level.json"), shipped_);
        EXPECT_FALSE(error.has_value()) << error->ToString();
    }
    ~LevelTuning() override { game::ResetDataTablesForTests(); }

    void Start(const game::LevelSettings& settings) {
        settings_ = std::make_shared<game::LevelSettings>(settings);
        game::LevelScene::Register(engine_.scenes(), game::LevelContent::OneMine(*settings_));
        engine_.scenes().LoadScene(game::LevelScene::kSceneName);
        Step(30);
        ASSERT_TRUE(testing_support::TapMenu());
        Step(2);
        avatar_ = engine::FindObjectOfType<game::PlayerController>();
        ASSERT_NE(avatar_, nullptr);
    }

    // The joystick held at full deflection toward `stick` (a direction) for `seconds`, then let
    // go; `everyFrame` runs after each frame of the hold.
    void Hold(
        Vector2 stick, float seconds, const std::function<void()>& everyFrame = [] {}) {
        const Vector2 press{270, 250};
        engine::Input::Feed::MouseMove(press);
        engine::Input::Feed::MouseButton(0, true);
        Step();
        engine::Input::Feed::MouseMove(press + glm::normalize(stick) * 150.0f);
        for (float t = 0; t < seconds; t += kFrame) {
            Step(1, kFrame);
            everyFrame();
        }
        engine::Input::Feed::MouseButton(0, false);
        Step();
    }

    Vector3 AvatarAt() const { return avatar_->transform()->position(); }

    static constexpr float kFrame = 1.0f / 60.0f;
    game::LevelSettings shipped_;
    std::shared_ptr<game::LevelSettings> settings_;
    game::PlayerController* avatar_ = nullptr;
};

}  // namespace

TEST_F(LevelTuning, AHeldFullStickSettlesAtTheAvatarsPaceAboutTwiceAMachines) {
    // Against the machines' speed at its first level, which the speed upgrade starts from.
    game::LevelContent content;
    ASSERT_FALSE(game::LevelContent::Load(content).has_value());
    const float machineSpeed = content.Upgrade("MachineSpeed")->baseValue;
    EXPECT_GE(shipped_.avatarWalkSpeed, 1.5f * machineSpeed) << "a pace the machines keep up with";
    EXPECT_LE(shipped_.avatarWalkSpeed, 2.5f * machineSpeed) << "a pace a player can follow";
    struct Case {
        float walkSpeed;
        float drag;
    };
    // The shipped tuning, and others the file could hold: the pace is the file's, whatever the drag.
    const std::vector<Case> cases = {{shipped_.avatarWalkSpeed, shipped_.avatarDrag}, {6, 15}, {10, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "walkSpeed " << c.walkSpeed << " drag " << c.drag);
        game::LevelSettings settings = shipped_;
        settings.avatarWalkSpeed = c.walkSpeed;
        settings.avatarDrag = c.drag;
        Start(settings);
        // Away from the mine, down the screen: a second and a half to get up to speed, then two
        // seconds timed.
        std::vector<Vector3> at;
        int frame = 0;
        Hold({0, -1}, 3.6f, [&] {
            if (++frame % 60 == 30 && frame > 60) at.push_back(AvatarAt());
        });
        ASSERT_EQ(at.size(), 3u);
        const auto walked = [](Vector3 from, Vector3 to) { return std::hypot(to.x - from.x, to.z - from.z); };
        // The ground's friction takes a little off the pace.
        EXPECT_NEAR(walked(at[1], at[2]), c.walkSpeed, 0.05f * c.walkSpeed) << "at the pace of the file";
        EXPECT_NEAR(walked(at[0], at[1]), walked(at[1], at[2]), 0.005f * c.walkSpeed) << "settled";
        EXPECT_NEAR(at[2].x, at[0].x, 0.01f) << "straight down the screen";
        Step(60);
        EXPECT_LT(avatar_->animatorVelocity(), 0.02f * c.walkSpeed) << "and stops when let go";
    }
}

TEST_F(LevelTuning, PushingTowardAnEdgeForLongKeepsTheAvatarOnTheField) {
    Start(shipped_);
    const float reach = shipped_.groundSize / 2 - shipped_.avatarFieldMargin;
    ASSERT_GT(reach, 0);
    constexpr float kAnywhere = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Vector2 stick;
        float seconds;
        float endX;  // in units of reach; kAnywhere when not checked
        float endZ;
    };
    // One walk from the start, each push longer than the way to the edge; the slanted ones pass
    // wide of the mine and the machines, meet an edge and slide along it into a corner.
    const std::vector<Case> cases = {
        {"down", {0, -1}, 10, kAnywhere, -1},
        {"left, along the bottom edge", {-1, 0}, 12, -1, -1},
        {"up and right, then along the top edge", {0.6f, 0.8f}, 32, 1, 1},
        {"down the right edge", {0, -1}, 20, 1, -1},
        {"up and left, then along the top edge", {-0.6f, 0.8f}, 32, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool inside = true;
        Hold(c.stick, c.seconds, [&] {
            const Vector3 at = AvatarAt();
            if (inside &&
                (std::abs(at.x) > reach + 1e-3f || std::abs(at.z) > reach + 1e-3f || at.y < -0.1f)) {
                ADD_FAILURE() << "left the field at " << at.x << ", " << at.y << ", " << at.z;
                inside = false;
            }
        });
        const Vector3 at = AvatarAt();
        if (!std::isnan(c.endX)) {
            EXPECT_NEAR(at.x, c.endX * reach, 0.01f);
        }
        EXPECT_NEAR(at.z, c.endZ * reach, 0.01f);
        EXPECT_NEAR(at.y, 0, 0.05f) << "still standing on the ground";
    }
    EXPECT_LT(reach, shipped_.groundSize / 2) << "the field lies within the ground";
}

TEST_F(LevelTuning, TheMachinesAgentsTakeTheirTuningFromTheLevelFile) {
    game::LevelSettings settings = shipped_;
    settings.machineAgentRadius = 0.7f;
    settings.machineAcceleration = 25;
    settings.machineAngularSpeed = 500;
    Start(settings);
    const auto& machines = game::MinionCrowdMovementManager::Instance()->minionUnits();
    ASSERT_EQ(machines.size(),
              static_cast<size_t>(game::CreateAsset<game::FloatScriptableData>("MachineCount")->Value()));
    for (const auto& machine : machines) {
        const auto* agent = machine->GetComponent<engine::NavMeshAgent>();
        ASSERT_NE(agent, nullptr);
        EXPECT_FLOAT_EQ(agent->radius(), 0.7f);
        EXPECT_FLOAT_EQ(agent->acceleration(), 25);
        EXPECT_FLOAT_EQ(agent->angularSpeed(), 500);
    }
}

namespace {

// A small level whose avatar and crowd objects are `avatar` and `crowd`.
std::string LevelWith(const std::string& avatar, const std::string& crowd) {
    return R"({"mine": {"initialRadiusDistance": 6, "generatedLayerCount": 3, "stoneSize": 1, "rowSpacing": 0,
               "blockLifeStrength": 5, "variants": [{"name": "A", "color": "#8C7B6B"}]},
      "ground": {"size": 120},
      "avatar": {"position": [4, 0, -14.5])" +
           (avatar.empty() ? "" : ", " + avatar) + R"(},
      "crowd": {"spawn": [0, 0, -11.8])" +
           (crowd.empty() ? "" : ", " + crowd) + "}}";
}

}  // namespace

TEST(LevelTuningFile, TheAvatarAndAgentFieldsAreReadAndRangeChecked) {
    testing_support::TempFolder folder;
    const auto file = folder.path() / "level.json";

    std::ofstream(file) << LevelWith(R"("walkSpeed": 6.5, "drag": 9, "fieldMargin": 3)",
                                     R"("agentRadius": 0.7, "acceleration": 25, "angularSpeed": 500)");
    game::LevelSettings read;
    const auto accepted = game::LevelSettings::Load(file, read);
    ASSERT_FALSE(accepted.has_value()) << accepted->ToString();
    EXPECT_FLOAT_EQ(read.avatarWalkSpeed, 6.5f);
    EXPECT_FLOAT_EQ(read.avatarDrag, 9);
    EXPECT_FLOAT_EQ(read.avatarFieldMargin, 3);
    EXPECT_FLOAT_EQ(read.FieldHalfExtent(), 57);
    EXPECT_FLOAT_EQ(read.machineAgentRadius, 0.7f);
    EXPECT_FLOAT_EQ(read.machineAcceleration, 25);
    EXPECT_FLOAT_EQ(read.machineAngularSpeed, 500);

    struct Case {
        const char* avatar;
        const char* crowd;
        const char* field;
        const char* message;  // how the message starts; "" when any
    };
    const Case cases[] = {
        {R"("walkSpeed": 0)", "", "avatar.walkSpeed", ""},
        {R"("walkSpeed": 500)", "", "avatar.walkSpeed", ""},
        {R"("walkSpeed": "fast")", "", "avatar.walkSpeed", ""},
        {R"("drag": 0)", "", "avatar.drag", ""},
        {R"("drag": 50)", "", "avatar.drag", ""},
        {R"("fieldMargin": -1)", "", "avatar.fieldMargin", ""},
        {R"("fieldMargin": 60)", "", "avatar.fieldMargin", "leaves no playing field"},
        {R"("fieldMargin": 50)", "", "avatar.position", "lies off the playing field"},
        {"", R"("agentRadius": 0)", "crowd.agentRadius", ""},
        {"", R"("agentRadius": 9)", "crowd.agentRadius", ""},
        {"", R"("acceleration": 0)", "crowd.acceleration", ""},
        {"", R"("acceleration": 5000)", "crowd.acceleration", ""},
        {"", R"("angularSpeed": 0)", "crowd.angularSpeed", ""},
        {"", R"("angularSpeed": [720])", "crowd.angularSpeed", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.avatar << c.crowd);
        std::ofstream(file) << LevelWith(c.avatar, c.crowd);
        game::LevelSettings settings;
        const auto error = game::LevelSettings::Load(file, settings);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->file, file.string());
        EXPECT_EQ(error->field, c.field) << error->ToString();
        EXPECT_EQ(error->message.rfind(c.message, 0), 0u) << error->ToString();
    }
}
