// The mine scenes' environments: their data file and its refusals, the props laid out around the
// playing field and never in it, scenery only (no colliders, off the navigation's and the blocks'
// layers), the same layout in every run, and the ground, sky and stone colours of each.
#include "game/scenes/Environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "game/assets/AssetReader.h"
#include "game/core/DataTables.h"
#include "game/core/Layers.h"
#include "game/machines/MinionUnit.h"
#include "game/mine/StoneBlock.h"
#include "game/mine/StoneMineGenerator.h"
#include "game/mine/StoneMineManager.h"
#include "game/progression/LevelLoader.h"
#include "game/scenes/EnvironmentBlockTint.h"
#include "game/scenes/EnvironmentManager.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/LevelContent.h"
#include "game/scenes/LevelSettings.h"
#include "game/scenes/MineLevelTemplate.h"
#include "tests/support/EngineTest.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using game::Environment;
using game::EnvironmentKind;
using game::EnvironmentSettings;

namespace {

// If the file can't be opened the result is empty text, which the JSON parser refuses with an
// exception, so the test using it fails instead of passing on nothing.
std::string ShippedText() {
    std::ifstream in(game::AssetPaths::Resolve(EnvironmentSettings::kAssetName));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string KindName(EnvironmentKind kind) {
    return std::string(EnvironmentSettings::KeyOf(kind));
}

// Alpha is left out of the comparison; a test that cares about it must check it separately.
bool Near(Color a, Color b, float tolerance = 1e-4f) {
    return std::fabs(a.r - b.r) < tolerance && std::fabs(a.g - b.g) < tolerance &&
           std::fabs(a.b - b.b) < tolerance;
}

// Every prop's renderers under the environment object of `kind`.
std::vector<engine::MeshRenderer*> PropRenderers(const game::EnvironmentManager& manager,
                                                 EnvironmentKind kind) {
    // The slots are indexed by the enum's value, so their order has to match EnvironmentKind:
    // grass cliff, desert, ice. A new kind needs a slot here and in the scenery test's own list,
    // or the index runs past the end.
    const engine::WeakRef<GameObject>* slots[] = {&manager.ENV_GRASSCLIF_GO, &manager.ENV_DESERT_GO,
                                                  &manager.ENV_ICE_GO};
    GameObject* root = slots[static_cast<size_t>(kind)]->get();
    std::vector<engine::MeshRenderer*> renderers;
    // An environment object that is gone gives an empty list, which the caller turns into a
    // failure.
    if (root == nullptr) return renderers;
    // Looks exactly two levels down: the root's children are the props, and their children carry
    // the renderers. A renderer placed on a prop itself or deeper would not be found.
    for (int i = 0; i < root->transform()->childCount(); ++i) {
        engine::Transform* prop = root->transform()->GetChild(i);
        for (int j = 0; j < prop->childCount(); ++j)
            if (auto* r = prop->GetChild(j)->gameObject()->GetComponent<engine::MeshRenderer>())
                renderers.push_back(r);
    }
    return renderers;
}

class EnvironmentTest : public testing_support::EngineTest {
  protected:
    // Loads the content once per test and then keeps it as const, so the scenes and the assertions
    // read the same settings. A failed load is reported with EXPECT because googletest's ASSERT
    // macros return from the function and can't be used in a constructor.
    EnvironmentTest() {
        game::ResetDataTablesForTests();
        auto content = std::make_shared<game::LevelContent>();
        const auto error = game::LevelContent::Load(*content);
        EXPECT_FALSE(error.has_value()) << error->ToString();
        content_ = content;
    }
    ~EnvironmentTest() override { game::ResetDataTablesForTests(); }

    // The level of `kind`'s scene with its environment, a few frames in.
    game::EnvironmentManager* LoadLevel(EnvironmentKind kind) {
        // Goes through the same registration as the game, so the level gets its environment from
        // the scene it is loaded as. The result is null when the scene made no manager, which
        // callers check.
        game::GameScenes::Register(engine_.scenes(), content_);
        engine_.scenes().LoadScene(std::string(Environment::SceneOf(kind)));
        Step(2);
        return engine::FindObjectOfType<game::EnvironmentManager>();
    }

    std::shared_ptr<const game::LevelContent> content_;
};

}  // namespace

TEST(EnvironmentSettings, TheShippedFileGivesEachSceneItsGroundAndPropsOfItsOwn) {
    EnvironmentSettings settings;
    const auto error =
        EnvironmentSettings::Load(game::AssetPaths::Resolve(EnvironmentSettings::kAssetName), settings);
    ASSERT_FALSE(error.has_value()) << error->ToString();
    // Shapes are compared as an ordered list, so regrouping the props in the data file changes
    // what is expected here even if the same shapes remain.
    struct Case {
        EnvironmentKind kind;
        const char* scene;
        const char* ground;
        std::vector<game::PropShape> shapes;
    };
    using game::PropShape;
    const Case cases[] = {
        {EnvironmentKind::GRASSCLIFF, "Mine_GrassCliff", "#6DBE45", {PropShape::Rock, PropShape::Bush}},
        {EnvironmentKind::DESERT, "Mine_Desert", "#E8C170", {PropShape::Cactus, PropShape::Dune}},
        {EnvironmentKind::ICE, "Mine_Ice", "#DDEFF7", {PropShape::Shard, PropShape::Drift}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        EXPECT_EQ(Environment::KindOfScene(c.scene), c.kind);
        EXPECT_EQ(Environment::SceneOf(c.kind), c.scene);
        const auto& env = settings.Of(c.kind);
        EXPECT_EQ(env.kind, c.kind);
        EXPECT_TRUE(Near(env.groundColor, Color::FromHex(c.ground)));
        std::vector<PropShape> shapes;
        for (const auto& group : env.props) {
            EXPECT_GT(group.count, 0);
            EXPECT_GT(group.inView, 0) << "some of each kind show in the start frame";
            shapes.push_back(group.shape);
        }
        EXPECT_EQ(shapes, c.shapes);
        EXPECT_GT(env.blockTint.amount, 0);
    }
    // A scene that is no mine has no kind, and the lookup says so with an empty optional instead
    // of falling back to a default environment.
    EXPECT_FALSE(Environment::KindOfScene("Splash").has_value());
}

TEST(EnvironmentSettings, BrokenFilesAreRefusedNamingTheFileAndTheField) {
    // Each case makes one change to the shipped file, so the field named in the error can only
    // come from that change. The values lean on the shipped data too: inView 11 is refused because
    // that group has a count of 10, so changing the count there means changing the case.
    struct Case {
        const char* pointer;   // where the shipped file is changed
        nlohmann::json value;  // null removes the field
        const char* field;
        const char* message;
    };
    const Case cases[] = {
        {"/ice", nullptr, "ice", "is missing"},
        {"/desert/groundColor", "sand", "desert.groundColor", "must be a colour"},
        {"/grassCliff/skyColor", nullptr, "grassCliff.skyColor", "is missing"},
        {"/grassCliff/blockTint/amount", 0.9, "grassCliff.blockTint.amount", "must be a number from"},
        {"/ice/placement/seed", -1, "ice.placement.seed", "must be a whole number"},
        {"/ice/placement/ringWidth", 0, "ice.placement.ringWidth", "must be a number from"},
        {"/grassCliff/props/0/shape", "tree", "grassCliff.props[0].shape", "must be one of rock, bush"},
        {"/grassCliff/props/1/count", 65, "grassCliff.props[1].count", "must be a whole number"},
        {"/desert/props/0/inView", 11, "desert.props[0].inView", "must not be more than the count (10)"},
        {"/desert/props/1/radius", nlohmann::json::array({2.8, 1.6}), "desert.props[1].radius",
         "must not start above its end"},
        {"/desert/props/1/height", 0.7, "desert.props[1].height", "must be a list"},
        {"/ice/props/0/radius", nlohmann::json::array({0.05, 0.5}), "ice.props[0].radius[0]",
         "must be a number from"},
        {"/ice/props/1/colors", nlohmann::json::array(), "ice.props[1].colors",
         "must list from 1 to 8 colours"},
        {"/ice/props/1/colors/0", "#FFF", "ice.props[1].colors[0]", "must be a colour"},
    };
    const nlohmann::json shipped = nlohmann::json::parse(ShippedText());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        nlohmann::json changed = shipped;
        const nlohmann::json::json_pointer at(c.pointer);
        // Null marks a removal, so the key is erased from its parent: for "/grassCliff/skyColor"
        // that is "skyColor" out of the "/grassCliff" object, and for "/ice" the parent is the
        // whole document. A JSON null as a value can't be tried with this table.
        if (c.value.is_null()) {
            changed[at.parent_pointer()].erase(at.back());
        } else {
            // `changed` is a fresh copy for each case, so earlier changes don't add up.
            changed[at] = c.value;
        }
        const game::AssetReader reader = game::AssetReader::FromText("environments.json", changed.dump());
        const EnvironmentSettings read = EnvironmentSettings::Read(reader.root());
        ASSERT_FALSE(reader.ok());
        EXPECT_EQ(reader.error().file, "environments.json");
        // The error names the place in dotted form, not as the JSON pointer used for the change:
        // "/ice/props/1/colors/0" comes back as "ice.props[1].colors[0]".
        EXPECT_EQ(reader.error().field, c.field);
        EXPECT_NE(reader.error().message.find(c.message), std::string::npos) << reader.error().message;
    }
    // The unchanged file reads.
    const game::AssetReader reader = game::AssetReader::FromText("environments.json", shipped.dump());
    // Reading the untouched text guards the table above: were the shipped file itself refused, the
    // cases could fail for a reason other than their change.
    EnvironmentSettings::Read(reader.root());
    EXPECT_TRUE(reader.ok()) << reader.error().ToString();
}

// The tint is a straight blend, stone + amount * (tint - stone), so the distance to the tint
// shrinks to (1 - amount) of what it was. In steps of 0 to 255, red goes from 140 toward 200, and
// an amount of 0.25 gives 155, with 45 of the 60 steps left.
TEST(BlockTint, MovesTheStoneTowardItsColourAndKeepsTheVariantsApart) {
    const Color stone = Color::FromHex("#8C7B6B");
    const Color other = Color::FromHex("#908070");
    for (const float amount : {0.0f, 0.12f, 0.25f, 0.5f}) {
        SCOPED_TRACE(amount);
        const game::BlockTint tint{Color::FromHex("#C8A06A"), amount};
        const Color a = tint.Apply(stone);
        const Color b = tint.Apply(other);
        EXPECT_NEAR(
            std::hypot(a.r - tint.color.r, a.g - tint.color.g, a.b - tint.color.b),
            (1 - amount) * std::hypot(stone.r - tint.color.r, stone.g - tint.color.g, stone.b - tint.color.b),
            1e-5f);
        // Two stones are drawn together by the same factor: reds of 140 and 144 are 4 apart and
        // end 3 apart at an amount of 0.25. They would become one colour only at an amount of 1.
        EXPECT_NEAR(b.r - a.r, (1 - amount) * (other.r - stone.r), 1e-5f);
        EXPECT_NEAR(b.b - a.b, (1 - amount) * (other.b - stone.b), 1e-5f);
        EXPECT_EQ(a.a, stone.a);
    }
}

// Works on the built meshes and not on the planned positions, so a prop whose shape is wider than
// the radius it was placed with is caught as well.
TEST_F(EnvironmentTest, PropsStayOutsideTheMineItsDiggingRingThePadTheSpawnAndTheirLanes) {
    const game::LevelSettings& s = content_->settings;
    // The test's own account of the ground kept for play: machines stand at the outer blocks'
    // mining points, so the mine reaches at least that far plus a machine's radius.
    const float mineReach = static_cast<float>(s.mine.OuterReach()) +
                            game::StoneMineGenerator::kMiningPointClearance + s.machineAgentRadius;
    const Vector2 pad{s.sellingAreaPosition.x, s.sellingAreaPosition.z};
    const Vector2 spawn{s.crowdSpawn.x, s.crowdSpawn.z};
    // Distance from p to the segment between the origin, the mine's centre, and b. The projection
    // is clamped so that points past an end are measured to that end. For p = (3, 4) and b = (10,
    // 0), t is 0.3, the nearest point (3, 0) and the distance 4. b must not be the origin, since
    // its squared length is the divisor.
    const auto segmentDistance = [](Vector2 p, Vector2 b) {
        const float t = std::clamp(glm::dot(p, b) / glm::dot(b, b), 0.0f, 1.0f);
        return glm::length(p - b * t);
    };
    for (const EnvironmentKind kind : game::kEnvironmentKinds) {
        SCOPED_TRACE(KindName(kind));
        // The search below must concern one environment manager, so the one from the pass before
        // has to be gone by now.
        ASSERT_EQ(engine::FindObjectOfType<game::EnvironmentManager>(), nullptr);
        game::EnvironmentManager* manager = Environment::Build(kind, *content_).manager;
        ASSERT_NE(manager, nullptr);
        engine::GameObject* holder = manager->gameObject();
        // One build makes the props of all three kinds, whichever is current, so each set is
        // checked in each pass.
        for (const EnvironmentKind each : game::kEnvironmentKinds) {
            const auto renderers = PropRenderers(*manager, each);
            ASSERT_FALSE(renderers.empty()) << KindName(each);
            int vertices = 0;
            for (engine::MeshRenderer* renderer : renderers) {
                for (const Vector3& v : renderer->mesh()->vertices()) {
                    // Vertices are in the mesh's own space and need the renderer's transform to be
                    // compared with the level. Height is then dropped, so a part that only
                    // overhangs the field counts as standing in it.
                    const Vector3 w = renderer->transform()->TransformPoint(v);
                    const Vector2 p{w.x, w.z};
                    ++vertices;
                    ASSERT_GE(glm::length(p), mineReach)
                        << "in the mine or its digging ring: " << p.x << ", " << p.y;
                    // The pad is a square around its centre, so being beyond half its side on one
                    // axis is enough to be off it.
                    ASSERT_TRUE(std::fabs(p.x - pad.x) > s.sellingAreaSize / 2 ||
                                std::fabs(p.y - pad.y) > s.sellingAreaSize / 2)
                        << "on the pad: " << p.x << ", " << p.y;
                    ASSERT_GT(glm::length(p - spawn), game::LevelSettings::kCrowdSpawnRadius)
                        << "in the spawn area: " << p.x << ", " << p.y;
                    // Keeps a lane as wide as the pad free from the mine's centre to the pad's
                    // centre. Only the segment between them is covered; its rounded end lies over
                    // the pad.
                    ASSERT_GT(segmentDistance(p, pad), s.sellingAreaSize / 2)
                        << "on the way from the mine to the pad: " << p.x << ", " << p.y;
                    ASSERT_LE(std::fabs(p.x), s.groundSize / 2);
                    ASSERT_LE(std::fabs(p.y), s.groundSize / 2);
                }
            }
            EXPECT_GT(vertices, 0);
        }
        // The frame after Destroy lets the removal take effect, so the next pass starts without a
        // manager.
        engine::Destroy(holder);
        Step();
    }
}

TEST_F(EnvironmentTest, PropsAreSceneryOnlyAndOnlyTheCurrentEnvironmentIsActive) {
    for (const EnvironmentKind kind : game::kEnvironmentKinds) {
        SCOPED_TRACE(KindName(kind));
        game::EnvironmentManager* manager = LoadLevel(kind);
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->currentEnvironment, kind);
        const engine::WeakRef<GameObject>* slots[] = {&manager->ENV_GRASSCLIF_GO, &manager->ENV_DESERT_GO,
                                                      &manager->ENV_ICE_GO};
        for (const EnvironmentKind each : game::kEnvironmentKinds) {
            GameObject* root = slots[static_cast<size_t>(each)]->get();
            ASSERT_NE(root, nullptr);
            // Exactly the root of the loaded scene's kind is active; the other two exist but are
            // switched off.
            EXPECT_EQ(root->activeInHierarchy(), each == kind) << KindName(each);
        }
        // Nothing of the environment collides, carves the navigation or sits on a layer the
        // ground's bake, the machines' block rays or their taps look at.
        const auto* machine = engine::FindObjectOfType<game::MinionUnit>();
        ASSERT_NE(machine, nullptr);
        // Joins the layers as bits of one mask, so a single AND tells whether an object sits on
        // one of them. Code that starts to query another layer needs that layer added here to stay
        // covered.
        const int looked = game::layers::kGround.mask() | game::layers::kMinion.mask() |
                           engine::LayerMask::MaskOf(game::StoneMineGenerator::StoneBlockLayer()) |
                           machine->stoneBlockCheckMask;
        // Walks the whole tree below the manager with a stack instead of recursion. It follows the
        // transforms, so it also reaches the objects of the environments that are switched off and
        // would otherwise go unchecked until their scene is loaded.
        std::vector<engine::Transform*> open{manager->transform()};
        int objects = 0;
        while (!open.empty()) {
            engine::Transform* t = open.back();
            open.pop_back();
            ++objects;
            EXPECT_EQ(t->gameObject()->GetComponent<engine::Collider>(), nullptr) << t->gameObject()->name();
            EXPECT_EQ(t->gameObject()->GetComponent<engine::NavMeshObstacle>(), nullptr)
                << t->gameObject()->name();
            EXPECT_EQ(engine::LayerMask::MaskOf(t->gameObject()->layer()) & looked, 0)
                << t->gameObject()->name();
            for (int i = 0; i < t->childCount(); ++i)
                open.push_back(t->GetChild(i));
        }
        // The manager and its three roots make four objects, so more than ten shows that the walk
        // reached props too.
        EXPECT_GT(objects, 10);
    }
}

TEST_F(EnvironmentTest, TheLayoutFollowsTheEnvironmentsSeedAloneAndLeavesTheRunsRandomSourceAlone) {
    for (const EnvironmentKind kind : game::kEnvironmentKinds) {
        SCOPED_TRACE(KindName(kind));
        const auto& env = content_->environments.Of(kind);
        // The same seed is set before the placement and again after it. If Place had used the
        // run's source, nextDraw would be a later number of the sequence and differ from the first
        // one drawn after the second reset.
        engine::Random::InitState(7);
        const auto first = Environment::Place(env, content_->settings);
        const float nextDraw = engine::Random::value();
        engine::Random::InitState(7);
        EXPECT_EQ(engine::Random::value(), nextDraw) << "the placement drew from the run's random source";
        // Another run seed before the second placement: the layout must not depend on it.
        engine::Random::InitState(12345);
        const auto second = Environment::Place(env, content_->settings);
        ASSERT_EQ(first.size(), second.size());
        int expected = 0;
        for (const auto& group : env.props)
            expected += group.count;
        // Props without room are left out of the result, so a total equal to the counts asked for
        // means that the shipped settings leave space for them.
        EXPECT_EQ(static_cast<int>(first.size()), expected) << "every prop found room";
        for (size_t i = 0; i < first.size(); ++i) {
            // Compared exactly, without a tolerance, since the same seed must repeat the same
            // arithmetic.
            EXPECT_EQ(first[i].position, second[i].position);
            EXPECT_EQ(first[i].radius, second[i].radius);
            EXPECT_EQ(first[i].color, second[i].color);
        }
        // Another seed, another layout.
        auto reseeded = env;
        // Changed on a copy, because `env` refers to the content that the rest of the test still
        // reads.
        reseeded.seed += 1;
        const auto third = Environment::Place(reseeded, content_->settings);
        ASSERT_FALSE(third.empty());
        EXPECT_NE(third.front().position, first.front().position);
        // No two props overlap.
        for (size_t i = 0; i < first.size(); ++i)
            for (size_t j = i + 1; j < first.size(); ++j)
                EXPECT_GE(engine::math::Distance(first[i].position, first[j].position),
                          first[i].radius + first[j].radius)
                    << i << " and " << j;
    }
}

// Ties two things together that are set separately: the placement, which decides which props are
// meant for the start frame, and the level's real camera. Moving the camera or its target without
// the placement following fails here.
TEST_F(EnvironmentTest, PropsMeantForTheStartFrameAreWhereTheLevelsCameraShowsThem) {
    // The window-less screen is the portrait phone frame.
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    // The placement reckons with this aspect ratio, so on a screen of another shape the bounds
    // below would say nothing about it.
    ASSERT_NEAR(w / h, Environment::kReferenceAspect, 1e-3f);
    for (const EnvironmentKind kind : game::kEnvironmentKinds) {
        SCOPED_TRACE(KindName(kind));
        ASSERT_NE(LoadLevel(kind), nullptr);
        engine::Camera* camera = engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        // Placed a second time instead of read from the scene. The layout depends on the
        // environment's seed and settings alone, so these are the positions that the loaded level
        // shows.
        const auto placed = Environment::Place(content_->environments.Of(kind), content_->settings);
        int inView = 0;
        for (const auto& prop : placed) {
            if (!prop.inView) continue;
            ++inView;
            // Its centre, or the point of its footprint nearest the middle of the frame.
            const Vector3 toward = engine::math::Normalized(content_->settings.cameraTarget - prop.position);
            // Tests a point half a radius from the centre toward the camera's target, so a prop of
            // radius 2 is measured 1 unit inward. Its centre may then lie a little outside the
            // frame while part of the prop still shows.
            const Vector3 s = camera->WorldToScreenPoint(prop.position + toward * (prop.radius * 0.5f));
            EXPECT_GE(s.x, -1);
            EXPECT_LE(s.x, w + 1);
            // Strips at the bottom and top of the screen don't count as view, and screen y grows
            // upward. With a height of 1000 and shares of 0.1, for example, y would have to lie
            // from 99 to 901, one pixel of slack included.
            EXPECT_GE(s.y, h * Environment::kViewBottomShare - 1);
            EXPECT_LE(s.y, h * (1 - Environment::kViewTopShare) + 1);
        }
        int wanted = 0;
        for (const auto& group : content_->environments.Of(kind).props)
            wanted += group.inView;
        // Equal counts show that no prop meant for the frame was dropped for want of room; the
        // loop above sees only those that were placed.
        EXPECT_EQ(inView, wanted);
    }
}

TEST_F(EnvironmentTest, EachSceneHasItsGroundSkyAndTintedStoneAndAReloadedMineKeepsTheTint) {
    const Color stone = content_->settings.mine.variants.front().color;
    for (const EnvironmentKind kind : game::kEnvironmentKinds) {
        SCOPED_TRACE(KindName(kind));
        const auto& env = content_->environments.Of(kind);
        ASSERT_NE(LoadLevel(kind), nullptr);
        ASSERT_NE(engine::Camera::main(), nullptr);
        EXPECT_TRUE(Near(engine::Camera::main()->backgroundColor(), env.skyColor));
        const auto* tint = game::EnvironmentBlockTint::Current();
        ASSERT_NE(tint, nullptr);
        // Checks the tint that the scene offers to its blocks; the loop below checks that the
        // blocks really took it.
        EXPECT_TRUE(Near(tint->tint.color, env.blockTint.color));

        // The first pass looks at the mine that came with the scene, then reloads the level, and
        // the second pass looks at the mine built by that reload.
        for (int load = 0; load < 2; ++load) {
            SCOPED_TRACE(load == 0 ? "the first mine" : "the mine of a reload");
            // Fetched anew in each pass, because a pointer kept from before the reload could refer
            // to the mine it replaced.
            const game::StoneMineManager* mine = game::StoneMineManager::Instance();
            ASSERT_NE(mine, nullptr);
            std::vector<Color> colors;
            for (const auto& ref : mine->stoneBlocks()) {
                ASSERT_TRUE(ref);
                colors.push_back(ref->stoneMaterial->color());
            }
            ASSERT_FALSE(colors.empty());
            // Every block shows a variant's colour tinted, and the variants still differ.
            float lightest = 0, darkest = 1;
            for (const Color& c : colors) {
                // Blocks draw from several variants, so a colour passes if it equals the tinted
                // colour of one of them.
                const bool tinted = std::any_of(
                    content_->settings.mine.variants.begin(), content_->settings.mine.variants.end(),
                    [&](const game::StoneBlockVariant& v) { return Near(c, env.blockTint.Apply(v.color)); });
                ASSERT_TRUE(tinted);
                // Lightness is the mean of the three channels. The starting values 0 and 1 are the
                // far ends of the range, so the first block sets both.
                lightest = std::max(lightest, (c.r + c.g + c.b) / 3);
                darkest = std::min(darkest, (c.r + c.g + c.b) / 3);
            }
            // A hundredth of the full range is about 2.5 steps of 255, enough to rule out a mine
            // whose blocks all ended up in one colour.
            EXPECT_GT(lightest - darkest, 0.01f) << "a few per cent of variation between blocks";
            const Color first = env.blockTint.Apply(stone);
            // Measured in red and green only, and strictly smaller, so a tint with an amount of 0
            // would fail.
            EXPECT_LT(std::hypot(first.r - env.blockTint.color.r, first.g - env.blockTint.color.g),
                      std::hypot(stone.r - env.blockTint.color.r, stone.g - env.blockTint.color.g));
            if (load == 0) {
                game::LevelLoader::Instance()->LoadLevel();
                // Two frames let the reload finish before the second pass reads the new blocks.
                Step(2);
            }
        }
    }
}

// Makes the mine straight from its template, with no scene and no environment manager, so nothing
// offers a tint and the blocks must show their variants' colours as configured.
TEST_F(EnvironmentTest, AMineBuiltWhereThereIsNoEnvironmentKeepsItsOwnColours) {
    const game::MineSettings& mine = content_->settings.mine;
    engine::GameObject* level = engine::Instantiate(*game::MineLevelTemplate::Make("Plain", mine));
    ASSERT_NE(level, nullptr);
    const auto* manager = level->GetComponentInChildren<game::StoneMineManager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_FALSE(manager->stoneBlocks().empty());
    // No frame has been stepped, so the colours must already be right when Instantiate returns.
    for (const auto& ref : manager->stoneBlocks()) {
        const Color c = ref->stoneMaterial->color();
        EXPECT_TRUE(std::any_of(mine.variants.begin(), mine.variants.end(),
                                [&](const game::StoneBlockVariant& v) { return Near(c, v.color); }));
    }
}

TEST_F(EnvironmentTest, PropsThatFindNoRoomAreLeftOutWithAWarningNeverPutInTheField) {
    // Taken as a copy, so the shrunken ring and the swollen props stay out of the shared content.
    auto crowded = content_->environments.Of(EnvironmentKind::DESERT);
    crowded.ringWidth = 1;
    for (auto& group : crowded.props) {
        // The desert has two groups, so 80 props of radius 3 are asked for in a ring only 1 wide,
        // more than can stand there without overlapping.
        group.count = 40;
        // Nothing is asked to be in view, so the shortage comes from the crowded ring alone.
        group.inView = 0;
        group.radiusMin = group.radiusMax = 3;
    }
    // The capture has to exist before Place runs, or the warning would be logged unseen.
    engine::LogCapture log;
    const auto placed = Environment::Place(crowded, content_->settings);
    // At least one of the 80 must have been left out; how many do fit is not fixed by the test.
    EXPECT_LT(placed.size(), 80u);
    EXPECT_TRUE(log.Contains("[WARNING] Environment desert:"));
    // Being left out is the only way that a prop may fail: those that were placed still keep their
    // radius plus the clearance from the playing field, here 3 plus the desert's own clearance,
    // less 0.0001 for float rounding.
    const game::PlayingField field = game::PlayingField::Of(content_->settings);
    for (const auto& prop : placed)
        EXPECT_GE(field.DistanceOutside({prop.position.x, prop.position.z}),
                  prop.radius + crowded.clearance - 1e-4f);
}
