// The upgrade cards and the level-end panel in a real window: the cards along the bottom with a
// green price where the money affords the level and a grey one where it does not, then, with the
// mine dug out, the panel over the dimmed level: its white box, the green collect button, the
// gain in green letters and no "×2" offer, on an OpenGL 3.3 core context and on OpenGL ES 3.0.
// The frames checked are kept in the system's temporary folder, named in every failure.
#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GLRenderBackend.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/DataTables.h"
#include "game/core/FloatScriptableData.h"
#include "game/core/ReferenceBase.h"
#include "game/economy/MoneyManager.h"
#include "game/mine/StoneBlock.h"
#include "game/mine/StoneMineManager.h"
#include "game/progression/BuyButton.h"
#include "game/progression/EndingGainManager.h"
#include "game/progression/MineProgressTracker.h"
#include "game/progression/UpgradeButton.h"
#include "game/progression/UpgradeData.h"
#include "game/scenes/LastBlockSlowMotion.h"
#include "game/scenes/LevelScene.h"
#include "game/scenes/UpgradeCards.h"
#include "tests/app/LevelWindowSupport.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FrameColours.h"

using engine::Color;
using engine::Texture2D;
using testing_support::Brightness;
using testing_support::Chroma;
using testing_support::Describe;

using level_window::ContextCase;
using level_window::kHeight;
using level_window::kSettleFrames;
using level_window::kWidth;

namespace {

// A rectangle of the screen in pixels, from the bottom left.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    // The part between the shares `fx0`..`fx1` of the width and `fy0`..`fy1` of the height.
    Box Part(float fx0, float fy0, float fx1, float fy1) const {
        return {x0 + width() * fx0, y0 + height() * fy0, x0 + width() * fx1, y0 + height() * fy1};
    }
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "[" << b.x0 << ", " << b.y0 << " .. " << b.x1 << ", " << b.y1 << "]";
}

Box BoxOf(engine::GameObject* object) {
    auto* rect = object != nullptr ? object->GetComponent<engine::RectTransform>() : nullptr;
    EXPECT_NE(rect, nullptr);
    if (rect == nullptr) return {};
    const auto corners = rect->GetWorldCorners();
    return {corners[0].x, corners[0].y, corners[2].x, corners[2].y};
}

// The pixels of `box` on the frame.
int PixelsIn(const Texture2D& image, const Box& box, const std::function<bool(Color)>& counted) {
    int n = 0;
    for (int y = std::max(0, static_cast<int>(box.y0));
         y < std::min(image.height(), static_cast<int>(box.y1)); ++y)
        for (int x = std::max(0, static_cast<int>(box.x0));
             x < std::min(image.width(), static_cast<int>(box.x1)); ++x)
            n += counted(image.GetPixel(x, y)) ? 1 : 0;
    return n;
}
int AreaOf(const Texture2D& image, const Box& box) {
    return PixelsIn(image, box, [](Color) { return true; });
}
Color MeanIn(const Texture2D& image, const Box& box) {
    Color sum(0, 0, 0, 0);
    const int n = PixelsIn(image, box, [&](Color c) {
        sum = sum + c;
        return true;
    });
    EXPECT_GT(n, 0) << box << " is off the screen";
    return n > 0 ? sum * (1.0f / static_cast<float>(n)) : sum;
}

// The price button's two faces, and what is drawn on the panel.
bool Green(Color c, float slack) {
    return c.g > c.r + 0.35f - slack && c.g > c.b + 0.2f - slack;
}
bool LockedGrey(Color c, float slack) {
    return Chroma(c) < 0.1f + slack && Brightness(c) > 0.55f - slack && Brightness(c) < 0.85f + slack;
}
bool White(Color c) {
    return Brightness(c) > 0.82f && Chroma(c) < 0.12f;
}
// The white figures and letters on the buttons.
bool WhiteFigure(Color c) {
    return std::min({c.r, c.g, c.b}) > 0.85f;
}
// The gain's dark green letters (#2A9A47), edges blended with the white box included.
bool GainGreen(Color c) {
    return c.g > c.r + 0.2f && c.g > c.b + 0.15f && Brightness(c) < 0.7f;
}
// The "×2" offer's orange (#FFB020).
bool Orange(Color c) {
    return c.r > 0.8f && c.g > 0.5f && c.g < 0.85f && c.b < 0.35f;
}

class LevelEndWindow : public level_window::LevelWindowTest {
  protected:
    void SetUp() override {
        LevelWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        frames_ = std::filesystem::temp_directory_path() / "quarry-swarm-level-end-window";
        std::filesystem::create_directories(frames_);
    }

    // Plays `frames` frames of fixed time, reads the last one back before it is shown and keeps
    // it as `<context>-<name>.png`.
    Texture2D PlayAndCapture(int frames, const std::string& name) {
        Texture2D image = LevelWindowTest::PlayAndCapture(frames);
        const auto file = frames_ / (std::string(GetParam().name) + "-" + name + ".png");
        EXPECT_TRUE(engine::Screenshot::WritePNG(file, image)) << file;
        saved_.push_back(file.string());
        return image;
    }
    // Where the frames of this test lie, for failure messages.
    std::string Saved() const {
        std::string out = "frames:";
        for (const auto& file : saved_)
            out += " " + file;
        return out;
    }

    std::vector<game::UpgradeButton*> Cards() const {
        std::vector<game::UpgradeButton*> cards;
        for (game::UpgradeButton* card : engine::FindObjectsOfType<game::UpgradeButton>())
            cards.push_back(card);
        std::sort(cards.begin(), cards.end(),
                  [](auto* a, auto* b) { return BoxOf(a->gameObject()).x0 < BoxOf(b->gameObject()).x0; });
        return cards;
    }

    std::filesystem::path frames_;
    std::vector<std::string> saved_;
};

}  // namespace

TEST_P(LevelEndWindow, CardsAlongTheBottomThenThePanelOverTheDugOutMine) {
    const float slack = GetParam().slack;
    engine::LogCapture log;
    Step(2);
    // The middle price in money: the levels up to it green, the dearer ones grey.
    std::vector<int> prices;
    for (const auto& upgrade : content_->upgrades)
        prices.push_back(upgrade->GetPrice());
    std::sort(prices.begin(), prices.end());
    ASSERT_GE(prices.size(), 2u);
    const int money = prices[prices.size() / 2];
    ASSERT_LT(money, prices.back());
    game::MoneyManager::Instance()->AddMoney(money, false, true);

    const Texture2D cards = PlayAndCapture(kSettleFrames, "cards");
    ASSERT_EQ(cards.width(), kWidth);
    ASSERT_EQ(cards.height(), kHeight);
    ASSERT_EQ(engine::Screen::height(), kHeight) << "the interface lays out for the window's size";

    const float unit = static_cast<float>(kHeight) / 1920;
    const std::vector<game::UpgradeButton*> row = Cards();
    ASSERT_EQ(row.size(), content_->upgrades.size());
    int green = 0, grey = 0;
    for (game::UpgradeButton* card : row) {
        const auto& upgrade = card->myUpgradeData;
        SCOPED_TRACE(upgrade->playerPrefName + " " + Saved());
        const Box box = BoxOf(card->gameObject());
        EXPECT_NEAR(box.y0, game::kUpgradeCardsBottom * unit, 1.5f) << box;
        EXPECT_NEAR(box.y1, game::kUpgradeCardsTop * unit, 1.5f) << box;
        EXPECT_GE(box.x0, 0) << box;
        EXPECT_LE(box.x1, kWidth) << box;
        // The light card behind the icon, the title and the bar.
        const Box face = box.Part(0.05f, 0.05f, 0.95f, 0.95f);
        EXPECT_GT(PixelsIn(cards, face, White), AreaOf(cards, face) / 4) << "a light card at " << box;

        // The price button's face beside its label, which sits in the middle.
        game::BuyButton* price = card->myBuyButton.get();
        ASSERT_NE(price, nullptr);
        const Box button = BoxOf(price->gameObject());
        EXPECT_GE(button.y0, box.y0) << "the price is on its card";
        EXPECT_LE(button.y1, box.y0 + box.height() / 2);
        const bool affordable = upgrade->GetPrice() <= money;
        EXPECT_EQ(price->buyable(), affordable);
        EXPECT_EQ(price->priceText->text(), std::to_string(upgrade->GetPrice()) + "$");
        for (const Box& side :
             {button.Part(0.06f, 0.25f, 0.2f, 0.75f), button.Part(0.8f, 0.25f, 0.94f, 0.75f)}) {
            const Color c = MeanIn(cards, side);
            if (affordable) {
                EXPECT_TRUE(Green(c, slack)) << "a green price " << Describe(c) << " at " << side;
                EXPECT_NEAR(c.g, Color::FromHex("#34C46A").g + 0.05f, 0.08f + slack) << Describe(c);
            } else {
                EXPECT_TRUE(LockedGrey(c, slack)) << "a grey price " << Describe(c) << " at " << side;
            }
        }
        (affordable ? green : grey) += 1;
        // The white price shows on the face.
        const Box label = button.Part(0.25f, 0.2f, 0.75f, 0.8f);
        EXPECT_GT(PixelsIn(cards, label, WhiteFigure), 20) << "white figures on the price";
    }
    EXPECT_GT(green, 0);
    EXPECT_GT(grey, 0);

    // No panel yet: nothing green where collect will be.
    auto* ending = engine::FindObjectOfType<game::EndingGainManager>();
    ASSERT_NE(ending, nullptr);
    ASSERT_TRUE(ending->keepButton);
    engine::GameObject* collect = ending->keepButton.get();
    const Box collectBox = BoxOf(collect);
    EXPECT_FALSE(collect->activeInHierarchy());
    EXPECT_FALSE(Green(MeanIn(cards, collectBox.Part(0.04f, 0.3f, 0.14f, 0.7f)), 0)) << Saved();
    // Right of the panel, where only the level shows: its brightness before the panel dims it.
    const Box aside{static_cast<float>(kWidth) - 22, kHeight * 0.45f, static_cast<float>(kWidth) - 4,
                    kHeight * 0.55f};
    const float asideBefore = Brightness(MeanIn(cards, aside));

    // The mine dug out all at once.
    auto* tracker = engine::FindObjectOfType<game::MineProgressTracker>();
    ASSERT_NE(tracker, nullptr);
    game::StoneMineManager* mine = tracker->mine();
    ASSERT_NE(mine, nullptr);
    for (const auto& block : mine->stoneBlocks())
        block->Mine(block->blockLifeStrength);
    ASSERT_EQ(mine->DestroyedBlockCount(), mine->BlockCount());

    // The last block breaks in slow motion first; the panel comes after it.
    const auto* slowMotion = engine::FindObjectOfType<game::LastBlockSlowMotion>();
    ASSERT_NE(slowMotion, nullptr);
    const int slowMotionFrames = static_cast<int>(std::ceil(slowMotion->effectDuration() * 60));
    const Texture2D panelFrame = PlayAndCapture(slowMotionFrames + kSettleFrames, "panel");
    SCOPED_TRACE(Saved());
    ASSERT_TRUE(collect->activeInHierarchy()) << "the panel shows";
    ASSERT_TRUE(ending->levelEndOpen());

    // The white box, behind everything else on the panel.
    engine::Transform* panelTransform = collect->transform()->parent();
    ASSERT_NE(panelTransform, nullptr);
    const Box panel = BoxOf(panelTransform->gameObject());
    EXPECT_GT(panel.width(), kWidth * 0.6f) << panel;
    EXPECT_GT(panel.height(), kHeight * 0.35f) << panel;
    EXPECT_GT(PixelsIn(panelFrame, panel.Part(0.03f, 0.03f, 0.97f, 0.97f), White),
              AreaOf(panelFrame, panel) / 2)
        << "a white box at " << panel;
    // The level around it dimmed.
    ASSERT_LT(panel.x1, aside.x0) << "the panel leaves the side of the level in view";
    EXPECT_LT(Brightness(MeanIn(panelFrame, aside)), asideBefore * 0.8f) << "dimmed beside the panel";

    // Collect: green at both ends of its caption, white letters between them.
    const Box collectNow = BoxOf(collect);
    EXPECT_GE(collectNow.y0, panel.y0);
    EXPECT_LE(collectNow.y1, panel.y0 + panel.height() / 2) << "collect sits in the lower half";
    for (const Box& side :
         {collectNow.Part(0.04f, 0.3f, 0.14f, 0.7f), collectNow.Part(0.86f, 0.3f, 0.96f, 0.7f)}) {
        const Color c = MeanIn(panelFrame, side);
        EXPECT_TRUE(Green(c, slack)) << "a green collect " << Describe(c) << " at " << side;
    }
    const Box caption = collectNow.Part(0.2f, 0.25f, 0.8f, 0.75f);
    EXPECT_GT(PixelsIn(panelFrame, caption, WhiteFigure), AreaOf(panelFrame, caption) / 20)
        << "white letters on collect";

    // The gain: one evolution unit per block at the boost's rate, in green letters on the white.
    const float boost = game::CreateAsset<game::FloatScriptableData>("MoneyBoost")->Value();
    const int gain = static_cast<int>(boost * static_cast<float>(mine->BlockCount()));
    ASSERT_NE(ending->cashGainText.get(), nullptr);
    EXPECT_EQ(ending->cashGainText->text(), "+" + std::to_string(gain) + "$");
    const Box gainBox = BoxOf(ending->cashGainText->gameObject());
    EXPECT_GT(gainBox.y0, collectNow.y1) << "the gain above collect";
    EXPECT_LT(gainBox.y1, panel.y1);
    const int gainArea = AreaOf(panelFrame, gainBox);
    const int letters = PixelsIn(panelFrame, gainBox, GainGreen);
    EXPECT_GT(letters, gainArea / 30) << "green letters of the gain";
    EXPECT_LT(letters, gainArea / 2) << "letters, not a green block";
    EXPECT_GT(PixelsIn(panelFrame, gainBox, White), gainArea / 3) << "on the white box";

    // The "×2" offer stays hidden: no orange anywhere on the panel.
    EXPECT_LT(PixelsIn(panelFrame, panel, Orange), 20) << "no ×2 button";
    EXPECT_EQ(log.Count("[ERROR]"), 0);
}

INSTANTIATE_TEST_SUITE_P(Contexts, LevelEndWindow,
                         ::testing::Values(ContextCase{"OpenGL33Core", false, 0.0f},
                                           ContextCase{"OpenGLES3", true, 0.05f}),
                         [](const ::testing::TestParamInfo<ContextCase>& info) { return info.param.name; });
