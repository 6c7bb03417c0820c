// The mining level in a real window: after a second of play the frame shows the mine's stone, the
// machines, the ground, both interface labels and the pad's "SELL" where the camera and the
// canvases put them, on an OpenGL 3.3 core context and on the OpenGL ES 3.0 one a phone gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <ostream>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GLRenderBackend.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/assets/AssetReader.h"
#include "game/core/FloatScriptableData.h"
#include "game/core/ReferenceBase.h"
#include "game/economy/InventoryUISetter.h"
#include "game/economy/ItemUISetter.h"
#include "game/machines/MinionCrowdMovementManager.h"
#include "game/machines/MinionUnit.h"
#include "game/mine/StoneBlock.h"
#include "game/mine/StoneMineManager.h"
#include "game/scenes/LevelScene.h"
#include "game/scenes/LevelSettings.h"
#include "tests/app/LevelWindowSupport.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FrameColours.h"

using engine::Color;
using engine::Texture2D;
using engine::Vector2;
using engine::Vector3;
using testing_support::Brightness;
using testing_support::Chroma;
using testing_support::Describe;
using testing_support::MeanAround;

using level_window::ContextCase;
using level_window::kHeight;
using level_window::kSettleFrames;
using level_window::kWidth;

namespace {

bool OnScreen(Vector2 p) {
    return p.x >= 0 && p.y >= 0 && p.x < kWidth && p.y < kHeight;
}

// Pixel counts inside a screen rectangle: the light panel behind a label, and the text on it.
struct PanelPixels {
    int total = 0;
    int light = 0;  // brighter than 0.75: the panel itself
    int text = 0;   // dark and grey: glyphs, not the panel nor a coloured icon
};

PanelPixels CountPanelPixels(const Texture2D& image, const std::array<Vector3, 4>& corners) {
    // Corners are bottom-left, top-left, top-right, bottom-right; stay a few pixels inside the
    // rounded edge, where the panel blends into the sky behind it.
    const int x0 = static_cast<int>(corners[0].x) + 3;
    const int y0 = static_cast<int>(corners[0].y) + 3;
    const int x1 = static_cast<int>(corners[2].x) - 3;
    const int y1 = static_cast<int>(corners[2].y) - 3;
    PanelPixels counts;
    for (int y = std::max(y0, 0); y < std::min(y1, image.height()); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, image.width()); ++x) {
            const Color c = image.GetPixel(x, y);
            ++counts.total;
            if (Brightness(c) > 0.75f) ++counts.light;
            if (Brightness(c) < 0.35f && Chroma(c) < 0.12f) ++counts.text;
        }
    }
    return counts;
}

class LevelWindow : public level_window::LevelWindowTest {
  protected:
    static Vector2 ScreenOf(Vector3 world) {
        const Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }

    // The top face of the standing block whose top lands nearest the middle of the screen, clear
    // of the interface at the top: seen from above, a top face is never hidden by its neighbours.
    Vector2 StoneTopOnScreen() const {
        const Vector2 middle{kWidth / 2.0f, kHeight / 2.0f};
        Vector2 best{-1, -1};
        float bestDistance = 0;
        for (const auto& ref : game::StoneMineManager::Instance()->stoneBlocks()) {
            const game::StoneBlock* block = ref.get();
            if (block == nullptr || block->IsDestroyed()) continue;
            const Vector3 top =
                block->transform()->position() + Vector3(0, content_->settings.mine.stoneSize, 0);
            const Vector2 p = ScreenOf(top);
            const float d = engine::math::Distance(Vector3(p.x, p.y, 0), Vector3(middle.x, middle.y, 0));
            if (best.x < 0 || d < bestDistance) {
                best = p;
                bestDistance = d;
            }
        }
        return best;
    }

    static std::array<Vector3, 4> CornersOf(engine::Component* component) {
        auto* rect = component->gameObject()->GetComponent<engine::RectTransform>();
        EXPECT_NE(rect, nullptr) << component->gameObject()->name();
        if (rect == nullptr) return {};
        return rect->GetWorldCorners();
    }
};

}  // namespace

TEST_P(LevelWindow, FrameShowsStoneMachinesGroundAndLabelsWhereTheyBelong) {
    const float slack = GetParam().slack;
    engine::LogCapture log;
    const Texture2D image = PlayAndCapture(kSettleFrames);
    ASSERT_EQ(image.width(), kWidth);
    ASSERT_EQ(image.height(), kHeight);
    ASSERT_EQ(engine::Screen::width(), kWidth) << "the interface lays out for the window's size";
    ASSERT_EQ(engine::Screen::height(), kHeight);
    ASSERT_NE(engine::Camera::main(), nullptr);

    // The ground inside the mine's innermost ring: open grass, seen over the near rings.
    const Vector2 groundPoint = ScreenOf(game::StoneMineManager::Instance()->transform()->position());
    ASSERT_TRUE(OnScreen(groundPoint)) << groundPoint.x << ", " << groundPoint.y;
    const Color ground = MeanAround(image, groundPoint, 6);
    EXPECT_GT(ground.g, ground.r + 0.1f - slack) << "green ground " << Describe(ground);
    EXPECT_GT(ground.g, ground.b + 0.2f - slack) << "green ground " << Describe(ground);

    // A machine of the crowd, idle near its spawn point: the top of its yellow body.
    const auto& units = game::MinionCrowdMovementManager::Instance()->minionUnits();
    ASSERT_EQ(units.size(),
              static_cast<size_t>(game::CreateAsset<game::FloatScriptableData>("MachineCount")->Value()));
    ASSERT_TRUE(units.front());
    const Vector2 machinePoint = ScreenOf(units.front()->transform()->position() + Vector3(0, 0.75f, 0));
    ASSERT_TRUE(OnScreen(machinePoint)) << machinePoint.x << ", " << machinePoint.y;
    const Color machine = MeanAround(image, machinePoint, 3);
    EXPECT_GT(machine.r, machine.b + 0.3f - slack) << "yellow machine " << Describe(machine);
    EXPECT_GT(machine.g, machine.b + 0.2f - slack) << "yellow machine " << Describe(machine);
    EXPECT_GE(machine.r + slack, machine.g) << "yellow, not green " << Describe(machine);

    // A stone block's top: grey-brown, in the proportions of its colour whatever the light does
    // to its brightness, far less saturated than the machine and unlike the grass around it.
    const Vector2 stonePoint = StoneTopOnScreen();
    ASSERT_TRUE(OnScreen(stonePoint)) << stonePoint.x << ", " << stonePoint.y;
    const Color stone = MeanAround(image, stonePoint, 4);
    const Color stoneHex = Color::FromHex("#8C7B6B");
    ASSERT_GT(Brightness(stone), 0.05f) << Describe(stone);
    EXPECT_NEAR(Brightness(stone), Brightness(stoneHex), 0.2f + slack) << Describe(stone);
    EXPECT_NEAR(stone.r / Brightness(stone), stoneHex.r / Brightness(stoneHex), 0.06f + slack)
        << Describe(stone);
    EXPECT_NEAR(stone.g / Brightness(stone), stoneHex.g / Brightness(stoneHex), 0.06f + slack)
        << Describe(stone);
    EXPECT_NEAR(stone.b / Brightness(stone), stoneHex.b / Brightness(stoneHex), 0.06f + slack)
        << Describe(stone);
    EXPECT_GT(stone.r, stone.b + 0.05f - slack) << "brown, not plain grey " << Describe(stone);
    EXPECT_LT(Chroma(stone), Chroma(machine) / 2) << Describe(stone) << " vs " << Describe(machine);
    EXPECT_GT(std::abs(stone.g - ground.g), 0.1f - slack) << "the stone stands out from the grass";

    // Both labels: a light panel with dark grey glyphs on it, the inventory at the top left and
    // the money counter at the top centre.
    auto* inventory = engine::FindObjectOfType<game::InventoryUISetter>();
    auto* money = engine::FindObjectOfType<game::ItemUISetter>();
    ASSERT_NE(inventory, nullptr);
    ASSERT_NE(money, nullptr);
    const auto inventoryCorners = CornersOf(inventory);
    const auto moneyCorners = CornersOf(money);
    EXPECT_LT(inventoryCorners[2].x, kWidth / 2.0f) << "the inventory label sits on the left";
    EXPECT_NEAR((moneyCorners[0].x + moneyCorners[2].x) / 2, kWidth / 2.0f, 2)
        << "the money counter is centred";
    for (const auto* corners : {&inventoryCorners, &moneyCorners}) {
        EXPECT_GT((*corners)[0].y, kHeight * 0.8f) << "labels sit at the top of the screen";
        EXPECT_LE((*corners)[2].y, kHeight + 0.5f);
    }
    struct LabelCase {
        const char* name;
        const std::array<Vector3, 4>& corners;
    };
    for (const LabelCase& label :
         {LabelCase{"inventory", inventoryCorners}, LabelCase{"money", moneyCorners}}) {
        const PanelPixels counts = CountPanelPixels(image, label.corners);
        ASSERT_GT(counts.total, 1000) << label.name;
        EXPECT_GT(counts.light, counts.total / 3) << label.name << ": the light panel";
        EXPECT_GT(counts.text, 40) << label.name << ": dark text on the panel";
        EXPECT_LT(counts.text, counts.total / 2) << label.name << ": text, not a dark box";
    }
    // "SELL" painted on the pad: white letters on teal, within the label's rectangle as the
    // camera sees it.
    engine::Canvas* sell = nullptr;
    for (engine::Canvas* canvas : engine::FindObjectsOfType<engine::Canvas>()) {
        if (canvas->name() == "SellLabel") sell = canvas;
    }
    ASSERT_NE(sell, nullptr);
    float minX = kWidth, maxX = 0, minY = kHeight, maxY = 0;
    for (const Vector3& corner : CornersOf(sell)) {
        const Vector2 p = ScreenOf(corner);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    int letters = 0, pad = 0, inside = 0;
    for (int y = std::max(0, static_cast<int>(minY)); y < std::min(kHeight, static_cast<int>(maxY)); ++y) {
        for (int x = std::max(0, static_cast<int>(minX)); x < std::min(kWidth, static_cast<int>(maxX)); ++x) {
            const Color c = image.GetPixel(x, y);
            ++inside;
            if (std::min({c.r, c.g, c.b}) > 0.9f - slack) ++letters;
            if (c.g > c.r + 0.3f - slack && c.b > c.r + 0.3f - slack) ++pad;
        }
    }
    ASSERT_GT(inside, 1000) << "the label is on the screen";
    EXPECT_GT(letters, inside / 10) << "white letters";
    EXPECT_GT(pad, inside / 5) << "the teal pad around them";
    EXPECT_FALSE(inventory->gameObject()->GetComponentInChildren<engine::Text>()->text().empty());
    EXPECT_FALSE(money->gameObject()->GetComponentInChildren<engine::Text>()->text().empty());
    EXPECT_EQ(log.Count("[ERROR]"), 0);
}

INSTANTIATE_TEST_SUITE_P(Contexts, LevelWindow,
                         ::testing::Values(ContextCase{"OpenGL33Core", false, 0.0f},
                                           ContextCase{"OpenGLES3", true, 0.05f}),
                         [](const ::testing::TestParamInfo<ContextCase>& info) { return info.param.name; });
