// Each mine scene's environment in a real window: the ground takes the environment's colour and
// the props are drawn in the start frame, where they are placed, and nowhere else (the frame with
// the props and the one without them differ only where the props stand). Set QS_TEST_FRAMES to a
// folder to keep each frame as a PNG for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GLRenderBackend.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "game/core/DataTables.h"
#include "game/mine/StoneMineManager.h"
#include "game/scenes/Environment.h"
#include "game/scenes/EnvironmentManager.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/LevelContent.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FrameColours.h"
#include "tests/support/MenuTap.h"
#include "tests/support/WindowFrames.h"

using engine::Color;
using engine::Texture2D;
using engine::Vector2;
using engine::Vector3;
using game::EnvironmentKind;
using testing_support::Describe;
using testing_support::MeanAround;

namespace {

// These two sizes open the window and also index the footprint mask and the pixel loops, so the
// test first checks that the captured frame has exactly this size.
constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr int kSettleFrames = 30;

// The largest difference on one channel, with alpha left out: (0.5, 0.4, 0.3) against (0.45, 0.42,
// 0.3) gives 0.05. A limit on it therefore holds for red, green and blue separately.
float ColourDistance(Color a, Color b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

class EnvironmentWindow : public testing_support::EngineTest,
                          public ::testing::WithParamInterface<EnvironmentKind> {
  protected:
    // The order matters: the window is open before the renderer is attached, and the scenes are
    // registered with loaded content before one is loaded by name. A failed ASSERT here ends the
    // setup and keeps the test body from running, but TearDown still runs.
    void SetUp() override {
        ASSERT_TRUE(engine::Window::HasDisplay())
            << "the window tests need a display; scripts/test runs them under Xvfb";
        engine::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.resizable = false;
        options.vsync = false;
        ASSERT_TRUE(window_.Open(options)) << "no OpenGL 3.3 core context";
        engine::RenderSettings::Reset();
        ASSERT_TRUE(window_.AttachRenderer(engine_.GetSystem<engine::RenderSystem>()));
        game::ResetDataTablesForTests();
        // Filled through a mutable pointer, then kept as const. The scenes get the same object the
        // test later reads its expected colours from.
        auto content = std::make_shared<game::LevelContent>();
        const auto error = game::LevelContent::Load(*content);
        ASSERT_FALSE(error.has_value()) << error->ToString();
        content_ = content;
        game::GameScenes::Register(engine_.scenes(), content);
        testing_support::AsAReturningPlayer();
        engine_.scenes().LoadScene(std::string(game::Environment::SceneOf(GetParam())));
        Step();
        ASSERT_TRUE(testing_support::TapMenu());
        Step();
    }

    void TearDown() override {
        window_.Close();
        game::ResetDataTablesForTests();
    }

    Texture2D PlayAndCapture(int frames) {
        const Texture2D image = testing_support::PlayAndCapture(
            window_, engine_.GetSystem<engine::RenderSystem>().backend(), frames, [&] { Step(); });
        if (const char* folder = std::getenv("QS_TEST_FRAMES")) {
            // Static, so the count runs on through all the environments of one process: the first
            // scene's two frames end in -0 and -1, the next scene's in -2 and -3.
            static int shot = 0;
            const std::string name =
                std::string(game::Environment::SceneOf(GetParam())) + "-" + std::to_string(shot++) + ".png";
            engine::Screenshot::WritePNG(std::filesystem::path(folder) / name, image);
        }
        return image;
    }

    // Needs a main camera, which the test checks before its first call. The depth is dropped, and
    // the result is used directly as pixel coordinates of the captured frame.
    static Vector2 ScreenOf(Vector3 world) {
        const Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }

    // The pixels the renderers under `root` cover on screen, as rectangles around their vertices.
    static std::vector<bool> Footprint(engine::GameObject& root) {
        // Stored row by row: pixel (10, 2) is entry 2 * 540 + 10 = 1090.
        std::vector<bool> mask(static_cast<size_t>(kWidth * kHeight), false);
        std::vector<engine::Transform*> open{root.transform()};
        while (!open.empty()) {
            engine::Transform* t = open.back();
            open.pop_back();
            // The children are queued before the mesh check below, so an object that only groups
            // others still has its children visited.
            for (int i = 0; i < t->childCount(); ++i)
                open.push_back(t->GetChild(i));
            auto* renderer = t->gameObject()->GetComponent<engine::MeshRenderer>();
            if (renderer == nullptr || !renderer->mesh()) continue;
            // The bounds start inside out, so the first vertex sets both corners. A mesh without
            // vertices leaves them that way, and the loops below then mark nothing.
            Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
            for (const Vector3& v : renderer->mesh()->vertices()) {
                const Vector2 p = ScreenOf(t->TransformPoint(v));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            // One pixel of margin on each side takes up the rounding, and clamping keeps the index
            // inside the mask for props partly off screen: a right edge at 600.4 stops at column
            // 539.
            for (int y = std::max(0, static_cast<int>(lo.y) - 1);
                 y <= std::min(kHeight - 1, static_cast<int>(hi.y) + 1); ++y)
                for (int x = std::max(0, static_cast<int>(lo.x) - 1);
                     x <= std::min(kWidth - 1, static_cast<int>(hi.x) + 1); ++x)
                    mask[static_cast<size_t>(y * kWidth + x)] = true;
        }
        return mask;
    }

    engine::Window window_;
    std::shared_ptr<const game::LevelContent> content_;
};

}  // namespace

TEST_P(EnvironmentWindow, TheGroundTakesItsColourAndThePropsAreDrawnWhereTheyStand) {
    const EnvironmentKind kind = GetParam();
    const Texture2D with = PlayAndCapture(kSettleFrames);
    ASSERT_EQ(with.width(), kWidth);
    ASSERT_EQ(with.height(), kHeight);
    ASSERT_NE(engine::Camera::main(), nullptr);

    // Open ground inside the mine's innermost ring: the environment's own colour, nearer it than
    // either other environment's.
    const Vector2 groundPoint = ScreenOf(game::StoneMineManager::Instance()->transform()->position());
    const Color ground = MeanAround(with, groundPoint, 6);
    const Color expected = content_->environments.Of(kind).groundColor;
    EXPECT_LT(ColourDistance(ground, expected), 0.1f) << Describe(ground) << " vs " << Describe(expected);
    // The limit of 0.1 alone could also pass for a similar ground colour, so the measured one must
    // be strictly closer to its own environment than to each other one.
    for (const EnvironmentKind other : game::kEnvironmentKinds) {
        if (other == kind) continue;
        EXPECT_LT(ColourDistance(ground, expected),
                  ColourDistance(ground, content_->environments.Of(other).groundColor))
            << "looks like " << game::EnvironmentSettings::KeyOf(other) << ": " << Describe(ground);
    }

    // The same frame without the props: it differs where the props stand, and nearly nowhere else.
    auto* manager = engine::FindObjectOfType<game::EnvironmentManager>();
    ASSERT_NE(manager, nullptr);
    // Indexed by the numeric value of the kind, so the order here must follow the enum, and a new
    // kind needs its own entry.
    const engine::WeakRef<engine::GameObject>* slots[] = {&manager->ENV_GRASSCLIF_GO, &manager->ENV_DESERT_GO,
                                                          &manager->ENV_ICE_GO};
    engine::GameObject* props = slots[static_cast<size_t>(kind)]->get();
    ASSERT_NE(props, nullptr);
    // Taken before the next step, while the camera and the props still stand as they did in the
    // captured frame.
    const std::vector<bool> covered = Footprint(*props);
    props->SetActive(false);
    // A single frame, so that little besides the hidden props has time to change between the two
    // pictures.
    const Texture2D without = PlayAndCapture(1);
    props->SetActive(true);

    int changedOnProps = 0, changedElsewhere = 0, propColoured = 0;
    const auto& groups = content_->environments.Of(kind).props;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Color a = with.GetPixel(x, y);
            // Differences below 0.06 on every channel count as unchanged and enter none of the
            // three counts.
            if (ColourDistance(a, without.GetPixel(x, y)) < 0.06f) continue;
            if (!covered[static_cast<size_t>(y * kWidth + x)]) {
                ++changedElsewhere;
                continue;
            }
            ++changedOnProps;
            // Shaded by the light, a prop's pixel keeps the proportions of one of its colours.
            const float sum = a.r + a.g + a.b;
            for (const auto& group : groups) {
                // Dividing by the sum takes the brightness out: (0.4, 0.2, 0.2) and its half-lit
                // (0.2, 0.1, 0.1) both become (0.5, 0.25, 0.25). The checks for a sum above zero
                // keep black from dividing by zero.
                const bool matches = std::any_of(group.colors.begin(), group.colors.end(), [&](Color c) {
                    const float cs = c.r + c.g + c.b;
                    return sum > 0 && cs > 0 &&
                           ColourDistance(Color(a.r / sum, a.g / sum, a.b / sum),
                                          Color(c.r / cs, c.g / cs, c.b / cs)) < 0.04f;
                });
                if (matches) {
                    ++propColoured;
                    // One match is enough; going on could count a pixel twice when groups share a
                    // colour, and propColoured could then exceed changedOnProps.
                    break;
                }
            }
        }
    }
    EXPECT_GT(changedOnProps, 400) << "the props show in the start frame";
    // The limit grows with the props' own share: with 1000 pixels changed on them, at most 49 may
    // change elsewhere.
    EXPECT_LT(changedElsewhere, changedOnProps / 20) << "the props alone changed the frame";
    EXPECT_GT(propColoured, changedOnProps / 2) << "in the props' colours";
}

// One test per environment kind, named by its key; GoogleTest needs these names to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(MineScenes, EnvironmentWindow, ::testing::ValuesIn(game::kEnvironmentKinds),
                         [](const ::testing::TestParamInfo<EnvironmentKind>& info) {
                             return std::string(game::EnvironmentSettings::KeyOf(info.param));
                         });
