// The mining level played in a real window the way a player plays it: mouse presses, drags and
// releases go into SDL's event queue in window coordinates (top-left origin) and reach the game
// only through the window's event pump. After each step the frame the player would see is read
// back and checked by colour statistics over screen regions: the outline around the selected
// crowd, blocks dug away down to the grass, the "+1" labels and the full-inventory sign drawn
// where they stand, the money counter after a sale, the view following a drag and the avatar
// following the joystick.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/assets/AssetReader.h"
#include "game/avatar/PlayerController.h"
#include "game/camera/CameraController.h"
#include "game/core/DataTables.h"
#include "game/core/FloatScriptableData.h"
#include "game/core/ReferenceBase.h"
#include "game/economy/Inventory.h"
#include "game/economy/ItemUISetter.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/UnitConversion.h"
#include "game/feedback/SimpleFeedback.h"
#include "game/input/UIJoystick.h"
#include "game/machines/FullWarningSign.h"
#include "game/machines/MinionCrowdMovementManager.h"
#include "game/machines/MinionUnit.h"
#include "game/mine/StoneBlock.h"
#include "game/mine/StoneMineManager.h"
#include "game/scenes/LevelScene.h"
#include "game/scenes/LevelSettings.h"
#include "tests/app/LevelQuads.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FrameColours.h"
#include "tests/support/MenuTap.h"

using engine::Color;
using engine::Texture2D;
using engine::Vector2;
using engine::Vector3;
using Crowd = game::MinionCrowdMovementManager;
using level_test::PanelQuadsOver;
using testing_support::Brightness;
using testing_support::Chroma;
using testing_support::Describe;

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr int kSettleFrames = 30;
constexpr int kFramesPerSecond = 60;

// ---- colours ------------------------------------------------------------------------------------

bool IsMachineYellow(Color c) {
    return c.r > 0.7f && c.g > 0.5f && c.b < 0.45f;
}
bool IsWhite(Color c) {
    return std::min({c.r, c.g, c.b}) > 0.85f;
}
bool IsDarkGrey(Color c) {
    return Brightness(c) < 0.3f && Chroma(c) < 0.12f;
}
bool IsGrass(Color c) {
    return c.g > c.r + 0.15f && c.g > c.b + 0.25f;
}
bool IsSignRed(Color c) {
    return c.r > 0.6f && c.r > c.g + 0.35f && c.r > c.b + 0.35f;
}
bool IsAvatarBlue(Color c) {
    return c.b > c.r + 0.3f && c.b > c.g + 0.1f;
}

// A screen rectangle in pixels from the bottom-left, clipped to the frame when walked.
struct ScreenBox {
    int x0, y0, x1, y1;  // inclusive

    static ScreenBox Around(Vector2 p, int half) {
        const int x = static_cast<int>(std::lround(p.x));
        const int y = static_cast<int>(std::lround(p.y));
        return {x - half, y - half, x + half, y + half};
    }
    template <class F>
    void ForEach(const Texture2D& image, F&& visit) const {
        for (int y = std::max(y0, 0); y <= std::min(y1, image.height() - 1); ++y)
            for (int x = std::max(x0, 0); x <= std::min(x1, image.width() - 1); ++x)
                visit(x, y, image.GetPixel(x, y));
    }
};

int CountIn(const Texture2D& image, const ScreenBox& box, const std::function<bool(Color)>& is) {
    int n = 0;
    box.ForEach(image, [&](int, int, Color c) { n += is(c) ? 1 : 0; });
    return n;
}

Color MeanIn(const Texture2D& image, const ScreenBox& box) {
    Color sum(0, 0, 0, 0);
    int n = 0;
    box.ForEach(image, [&](int, int, Color c) {
        sum = sum + c;
        ++n;
    });
    return n == 0 ? sum : sum * (1.0f / static_cast<float>(n));
}

float MeanDifference(const Texture2D& a, const Texture2D& b, const ScreenBox& box) {
    float sum = 0;
    int n = 0;
    box.ForEach(a, [&](int x, int y, Color c) {
        const Color d = b.GetPixel(x, y);
        sum += (std::abs(c.r - d.r) + std::abs(c.g - d.g) + std::abs(c.b - d.b)) / 3;
        ++n;
    });
    return n == 0 ? 0 : sum / static_cast<float>(n);
}

// A machine's own pixels: its yellow body, its dark wheels and drill.
bool IsMachine(Color c) {
    return IsMachineYellow(c) || IsDarkGrey(c);
}

// The pixels just outside the machines' silhouettes inside `box`: not the machine's themselves,
// next to one that is.
std::vector<std::array<int, 2>> RingAroundMachines(const Texture2D& image, const ScreenBox& box) {
    std::vector<std::array<int, 2>> ring;
    box.ForEach(image, [&](int x, int y, Color c) {
        if (IsMachine(c)) return;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (IsMachine(image.GetPixel(x + dx, y + dy))) {
                    ring.push_back({x, y});
                    return;
                }
    });
    return ring;
}

// The pixels the quads cover on the screen, each once.
std::vector<std::array<int, 2>> PixelsUnder(const std::vector<engine::WorldQuad>& quads) {
    std::set<std::array<int, 2>> pixels;
    const engine::Camera* camera = engine::Camera::main();
    for (const engine::WorldQuad& q : quads) {
        std::array<Vector2, 4> c;
        for (size_t i = 0; i < 4; ++i) {
            const Vector3 s = camera->WorldToScreenPoint(q.corners[i]);
            c[i] = {s.x, s.y};
        }
        float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
        for (const Vector2 p : c) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        // Inside a convex quad (or a triangle with its last corner repeated): on the same side of
        // every edge, whichever way the corners go round.
        auto inside = [&](Vector2 p) {
            int sign = 0;
            for (size_t i = 0; i < 4; ++i) {
                const Vector2 a = c[i], b = c[(i + 1) % 4];
                if (glm::length(b - a) < 1e-4f) continue;
                const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
                const int s = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
                if (s == 0) continue;
                if (sign == 0) sign = s;
                if (s != sign) return false;
            }
            return true;
        };
        for (int y = static_cast<int>(std::ceil(y0)); y <= static_cast<int>(y1); ++y)
            for (int x = static_cast<int>(std::ceil(x0)); x <= static_cast<int>(x1); ++x)
                if (inside({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}))
                    pixels.insert({x, y});
    }
    return {pixels.begin(), pixels.end()};
}

int CountAt(const Texture2D& image, const std::vector<std::array<int, 2>>& pixels,
            const std::function<bool(Color)>& is) {
    int n = 0;
    for (const auto& [x, y] : pixels)
        n += is(image.GetPixel(x, y)) ? 1 : 0;
    return n;
}

// ---- the fixture --------------------------------------------------------------------------------

// The mouse the test plays with, as SDL names a mouse. The X server's own pointer (id 0) also
// reports moves whenever windows of other tests come and go under it; its events never reach the
// game, so the only pointer the level sees is the test's.
constexpr Uint32 kTestMouse = 0x7e57;

int KeepTheTestsPointerOnly(void* /*unused*/, SDL_Event* e) {
    switch (e->type) {
        case SDL_MOUSEMOTION:
            return e->motion.which == kTestMouse ? 1 : 0;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return e->button.which == kTestMouse ? 1 : 0;
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return 0;
        default:
            return 1;
    }
}

class LevelPlayWindow : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(engine::Window::HasDisplay())
            << "the window tests need a display; scripts/test runs them under Xvfb";
        game::ResetDataTablesForTests();
        engine::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.resizable = false;
        options.vsync = false;
        ASSERT_TRUE(window_.Open(options)) << "no OpenGL 3.3 core context";
        engine::RenderSettings::Reset();
        ASSERT_TRUE(window_.AttachRenderer(engine_.GetSystem<engine::RenderSystem>()));
        sdlWindow_ = SDL_GL_GetCurrentWindow();
        ASSERT_NE(sdlWindow_, nullptr);
        SDL_SetEventFilter(KeepTheTestsPointerOnly, nullptr);

        auto content = std::make_shared<game::LevelContent>();
        const auto error = game::LevelContent::Load(*content);
        ASSERT_FALSE(error.has_value()) << error->ToString();
        settings_ = std::make_shared<game::LevelSettings>(content->settings);
        game::LevelScene::Register(engine_.scenes(), content);
        testing_support::AsAReturningPlayer();
        engine_.scenes().LoadScene(game::LevelScene::kSceneName);
        // Whatever the window system sent on opening goes through with these.
        Frames(kSettleFrames);
        ASSERT_TRUE(testing_support::TapMenu());
        Frames(2);
        ASSERT_NE(engine::Camera::main(), nullptr);
    }

    void TearDown() override {
        SDL_SetEventFilter(nullptr, nullptr);
        window_.Close();
        game::ResetDataTablesForTests();
    }

    // One frame as the game runs it: events, the fixed step, the picture shown.
    void Frame() {
        window_.PumpEvents();
        Step();
        window_.SwapBuffers();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // One frame, read back before it is shown.
    void CaptureInto(Texture2D& image) {
        window_.PumpEvents();
        Step();
        EXPECT_TRUE(engine::Screenshot::Capture(engine_.GetSystem<engine::RenderSystem>().backend(), image));
        window_.SwapBuffers();
        EXPECT_EQ(image.width(), kWidth);
        EXPECT_EQ(image.height(), kHeight);
    }
    Texture2D Capture() {
        Texture2D image(1, 1);
        CaptureInto(image);
        return image;
    }
    bool PlayUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames && !done(); ++i)
            Frame();
        return done();
    }

    // ---- the mouse, as SDL reports it ----

    // The window point (top-left origin, window units) of an engine pixel (bottom-left origin).
    SDL_Point WindowPoint(Vector2 pixel) const {
        int w = 1, h = 1;
        SDL_GetWindowSize(sdlWindow_, &w, &h);
        const float sx = static_cast<float>(w) / static_cast<float>(window_.drawableWidth());
        const float sy = static_cast<float>(h) / static_cast<float>(window_.drawableHeight());
        return {static_cast<int>(std::lround(pixel.x * sx)),
                static_cast<int>(std::lround((static_cast<float>(window_.drawableHeight()) - pixel.y) * sy))};
    }
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void PushButton(bool down, Vector2 pixel) {
        const SDL_Point p = WindowPoint(pixel);
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(sdlWindow_);
        e.button.which = kTestMouse;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = p.x;
        e.button.y = p.y;
        Push(e);
        mouse_ = p;
    }
    // A move with the left button held.
    void PushMotion(Vector2 pixel) {
        const SDL_Point p = WindowPoint(pixel);
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(sdlWindow_);
        e.motion.which = kTestMouse;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = p.x;
        e.motion.y = p.y;
        e.motion.xrel = p.x - mouse_.x;
        e.motion.yrel = p.y - mouse_.y;
        Push(e);
        mouse_ = p;
    }
    // Press, a frame, release, a frame: a click where the finger stays put.
    void Tap(Vector2 pixel) {
        PushButton(true, pixel);
        Frame();
        PushButton(false, pixel);
        Frame();
    }
    // A tap where `world` is seen; it must land in the play area, clear of the counters on top.
    void TapWorld(Vector3 world) {
        const Vector2 p = ScreenOf(world);
        ASSERT_TRUE(p.x > 10 && p.x < kWidth - 10 && p.y > 10 && p.y < kHeight * 0.85f)
            << "(" << p.x << ", " << p.y << ") is not a place to tap";
        Tap(p);
    }
    // Press at `from`, move to `to` in `steps` frames, hold there `holdFrames` more; the button
    // stays down.
    void DragAndHold(Vector2 from, Vector2 to, int steps, int holdFrames) {
        PushButton(true, from);
        Frame();
        for (int i = 1; i <= steps; ++i) {
            PushMotion(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            Frame();
        }
        Frames(holdFrames);
    }

    // ---- the level ----

    static Vector2 ScreenOf(Vector3 world) {
        const Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    static std::vector<game::MinionUnit*> Machines() {
        std::vector<game::MinionUnit*> machines;
        for (const auto& unit : Crowd::Instance()->minionUnits())
            if (unit) machines.push_back(unit.get());
        return machines;
    }
    static Vector3 TopOf(const game::MinionUnit* machine) {
        return machine->transform()->position() + Vector3(0, 0.5f, 0);
    }
    static Crowd::CrowdSelectionEnumeration CrowdState() { return Crowd::Instance()->CurrentCrowdState; }
    static int Stone() { return game::Inventory::Instance()->stoneCount(); }
    static int Money() { return game::MoneyManager::Instance()->moneyData->Value(); }

    engine::Window window_;
    SDL_Window* sdlWindow_ = nullptr;
    SDL_Point mouse_{0, 0};
    std::shared_ptr<const game::LevelSettings> settings_;
};

}  // namespace

TEST_F(LevelPlayWindow, SelectDigFillUpAndSellShowOnScreen) {
    engine::LogCapture log;
    const auto machines = Machines();
    ASSERT_EQ(machines.size(),
              static_cast<size_t>(game::CreateAsset<game::FloatScriptableData>("MachineCount")->Value()));

    // 1. A tap on a machine selects the crowd: a white outline appears just outside every
    // machine's silhouette, and nowhere else does the frame change.
    ScreenBox crowdBox = ScreenBox::Around(ScreenOf(TopOf(machines.front())), 0);
    for (const auto* machine : machines) {
        const ScreenBox b = ScreenBox::Around(ScreenOf(TopOf(machine)), 50);
        crowdBox = {std::min(crowdBox.x0, b.x0), std::min(crowdBox.y0, b.y0), std::max(crowdBox.x1, b.x1),
                    std::max(crowdBox.y1, b.y1)};
    }
    const Texture2D unselected = Capture();
    TapWorld(TopOf(machines.front()));
    ASSERT_EQ(CrowdState(), Crowd::CrowdSelectionEnumeration::SELECTED);
    const Texture2D selected = Capture();
    const auto ring = RingAroundMachines(unselected, crowdBox);
    ASSERT_GT(ring.size(), 150u) << "no machine silhouettes around the crowd";
    int whiteBefore = 0, whiteAfter = 0;
    for (const auto& [x, y] : ring) {
        whiteBefore += IsWhite(unselected.GetPixel(x, y)) ? 1 : 0;
        whiteAfter += IsWhite(selected.GetPixel(x, y)) ? 1 : 0;
    }
    EXPECT_LT(whiteBefore, static_cast<int>(ring.size()) / 20) << "white around the machines before the tap";
    EXPECT_GT(whiteAfter, static_cast<int>(ring.size()) / 4)
        << "the outline: " << whiteAfter << " of " << ring.size()
        << " pixels around the machines turned white";
    const ScreenBox farGround = ScreenBox::Around(ScreenOf({-4, 0, -14}), 15);
    EXPECT_LT(MeanDifference(unselected, selected, farGround), 0.01f)
        << "the rest of the frame stays as it was";

    // 2. A tap on the ground in front of the mine sends the crowd there; it digs. The first block
    // a machine takes wears down and goes, and where it stood the frame shows grass.
    Frames(5);  // past the wait between the two taps
    const game::StoneBlock* nearest = game::StoneMineManager::Instance()->GetNearestBlockStoneToMine(
        machines.front()->transform()->position(), 10000);
    ASSERT_NE(nearest, nullptr);
    TapWorld(nearest->miningPoint->position());
    ASSERT_EQ(CrowdState(), Crowd::CrowdSelectionEnumeration::NONE) << "the ground tap was not taken";
    game::StoneBlock* dug = nullptr;
    ASSERT_TRUE(PlayUntil(
        [&] {
            for (auto* machine : machines)
                if (machine->stoneBlockTarget && machine->isDrilling()) dug = machine->stoneBlockTarget.get();
            return dug != nullptr;
        },
        20 * kFramesPerSecond))
        << "no machine reached a block";
    const float fullLife = dug->BlockLife();
    // The middle of the block's footprint, a little above the ground, as the first frame showed
    // it: the view has not moved since, and no machine had come near.
    const Vector3 spot = dug->transform()->position() + Vector3(0, 0.1f, 0);
    const Color standing = MeanIn(unselected, ScreenBox::Around(ScreenOf(spot), 3));
    EXPECT_FALSE(IsGrass(standing)) << "the block stands there " << Describe(standing);
    EXPECT_LT(Chroma(standing), 0.2f) << "grey-brown stone " << Describe(standing);
    EXPECT_LT(Brightness(standing), 0.8f) << "grey-brown stone " << Describe(standing);

    // The "+1" of a drill hit pops above its machine: the white text's quads are drawn there, and
    // the pixels under them are white while it shows and not once it has gone (before the
    // machine's next hit).
    bool labelChecked = false;
    bool wore = false;
    ASSERT_TRUE(PlayUntil(
        [&] {
            wore = wore || (dug->BlockLife() < fullLife && !dug->IsDestroyed());
            for (const auto* machine : machines) {
                if (labelChecked) break;
                if (PanelQuadsOver(*machine, Color::White(), 0.95f, 2, true).empty()) continue;
                // The quads of the very frame read back: the label rises as it goes.
                const Texture2D shown = Capture();
                const auto text = PanelQuadsOver(*machine, Color::White(), 0.95f, 2, true);
                if (text.empty()) continue;
                const auto under = PixelsUnder(text);
                Frames(static_cast<int>((game::SimpleFeedback::kLifeSeconds + 0.1f) * kFramesPerSecond));
                const Texture2D gone = Capture();
                const int whiteShown = CountAt(shown, under, IsWhite);
                const int whiteGone = CountAt(gone, under, IsWhite);
                EXPECT_GT(whiteShown, 40) << "the \"+1\" on screen: " << whiteShown << " white pixels";
                EXPECT_GT(whiteShown, 3 * whiteGone) << whiteGone << " white there once it has gone";
                // Its dark edge (the level's labels draw one in near-black) darkens what lies
                // behind it: a flash of white stone nearby would not.
                int shaded = 0;
                for (const auto& [x, y] :
                     PixelsUnder(PanelQuadsOver(*machine, Color(0.1f, 0.1f, 0.1f), 0.95f, 2, true)))
                    shaded +=
                        Brightness(shown.GetPixel(x, y)) < Brightness(gone.GetPixel(x, y)) - 0.15f ? 1 : 0;
                EXPECT_GT(shaded, 20) << "the label's dark edge on screen";
                labelChecked = true;
            }
            return dug->IsDestroyed();
        },
        30 * kFramesPerSecond))
        << "the block was never dug out";
    EXPECT_TRUE(labelChecked) << "no stone-gain label was seen";
    EXPECT_TRUE(wore) << "the block lost life hit by hit before it went";
    // The machine's drill head slides home and the machine moves on: within two seconds the spot
    // shows the grass under the block.
    Color gone = standing;
    EXPECT_TRUE(PlayUntil(
        [&] {
            gone = MeanIn(Capture(), ScreenBox::Around(ScreenOf(spot), 3));
            return IsGrass(gone);
        },
        2 * kFramesPerSecond))
        << "where the block stood " << Describe(gone);

    // 3. Digging on until the inventory is full: the machines that are refused a hit raise the
    // red sign with its white mark over themselves.
    ASSERT_TRUE(PlayUntil([&] { return Stone() >= game::Inventory::Instance()->inventoryCapacity; },
                          60 * kFramesPerSecond))
        << "the inventory never filled; it holds " << Stone();
    game::MinionUnit* warned = nullptr;
    Texture2D beforeSign(1, 1);
    CaptureInto(beforeSign);
    for (int i = 0; i < 5 * kFramesPerSecond && warned == nullptr; ++i) {
        for (auto* machine : machines)
            if (machine->isFullWarning) warned = machine;
        if (warned == nullptr) CaptureInto(beforeSign);
    }
    ASSERT_NE(warned, nullptr) << "no machine showed the full warning";
    const Vector3 warnedAt = warned->transform()->position();
    Frames(static_cast<int>(game::FullWarningSign::kFadeSeconds * kFramesPerSecond) + 5);
    const Texture2D withSign = Capture();
    ASSERT_LT(engine::math::Distance(warned->transform()->position(), warnedAt), 0.05f)
        << "the full machine stays where it drills";
    const Color signRed = Color::FromHex("#E8483B");
    const auto disc = PanelQuadsOver(*warned, signRed, 0.95f, 1.5f, false);
    ASSERT_FALSE(disc.empty()) << "no red sign drawn over the full machine";
    const auto mark = PanelQuadsOver(*warned, Color::White(), 0.95f, 1.5f, true);
    EXPECT_FALSE(mark.empty()) << "no white mark on the sign";
    const auto under = PixelsUnder(disc);
    ASSERT_GT(under.size(), 200u) << "a sign too small to see";
    const int redShown = CountAt(withSign, under, IsSignRed);
    const int redBefore = CountAt(beforeSign, under, IsSignRed);
    EXPECT_GT(redShown, static_cast<int>(under.size()) * 6 / 10)
        << "the red disc over the full machine: " << redShown << " of " << under.size() << " pixels";
    EXPECT_LT(redBefore, static_cast<int>(under.size()) / 20) << "red there before the inventory was full";
    EXPECT_GT(CountAt(withSign, PixelsUnder(mark), IsWhite), 20) << "the white mark on the disc";

    // 4. The crowd, selected again, is sent to the selling pad: the stone is sold and the money
    // counter shows the new amount, its digits drawn anew.
    auto* counter = engine::FindObjectOfType<game::ItemUISetter>();
    ASSERT_NE(counter, nullptr);
    engine::Text* moneyText = counter->valueText.get();
    ASSERT_NE(moneyText, nullptr);
    const auto corners = counter->gameObject()->GetComponent<engine::RectTransform>()->GetWorldCorners();
    // Inside the panel's rounded edge.
    const ScreenBox panel{static_cast<int>(corners[0].x) + 4, static_cast<int>(corners[0].y) + 4,
                          static_cast<int>(corners[2].x) - 4, static_cast<int>(corners[2].y) - 4};
    const int moneyBefore = Money();
    const std::string textBefore = moneyText->text();
    const Texture2D unsold = Capture();
    const int stoneToSell = Stone();
    TapWorld(TopOf(warned));
    ASSERT_EQ(CrowdState(), Crowd::CrowdSelectionEnumeration::SELECTED);
    Frames(5);
    TapWorld(settings_->sellingAreaPosition);
    ASSERT_EQ(CrowdState(), Crowd::CrowdSelectionEnumeration::NONE);
    std::vector<std::string> texts{textBefore};
    ASSERT_TRUE(PlayUntil(
        [&] {
            if (moneyText->text() != texts.back()) texts.push_back(moneyText->text());
            return Stone() == 0;
        },
        30 * kFramesPerSecond))
        << "nothing was sold";
    Frames(kFramesPerSecond);  // the counter's punch settles
    const Texture2D sold = Capture();
    EXPECT_EQ(Money(), moneyBefore + stoneToSell) << "one unit of money per stone";
    EXPECT_EQ(textBefore, game::UnitConversion::ConvertNumber(static_cast<float>(moneyBefore)));
    EXPECT_EQ(moneyText->text(), game::UnitConversion::ConvertNumber(static_cast<float>(Money())));
    EXPECT_GE(texts.size(), 2u) << "the counter's text never changed";
    const int digitsBefore = CountIn(unsold, panel, IsDarkGrey);
    const int digitsAfter = CountIn(sold, panel, IsDarkGrey);
    EXPECT_GT(MeanDifference(unsold, sold, panel), 0.01f) << "the counter's pixels did not change";
    EXPECT_GT(digitsAfter, digitsBefore + digitsBefore / 3)
        << "more digits drawn: " << digitsBefore << " dark pixels before, " << digitsAfter << " after";
    EXPECT_EQ(log.Count("[ERROR]"), 0);
}

TEST_F(LevelPlayWindow, DraggingPansTheViewAndTheJoystickWalksTheAvatar) {
    engine::LogCapture log;
    const auto* pan = game::CameraController::Instance();
    ASSERT_NE(pan, nullptr);
    engine::Transform* camera = engine::Camera::main()->transform();

    // 5. A mouse drag over the open ground (above the joystick's area) pans: the camera moves
    // against the finger by the pan rule's amount or some of it (each drag step heads the camera
    // point on from where its glide has got to, not from where the last step headed it), and on
    // the screen the board follows the finger about as far as it went.
    const Vector3 cameraBefore = camera->position();
    const Vector2 mineBefore = ScreenOf({0, 0, 0});
    const Vector2 from{200, 720};
    // Leftward, which also brings the avatar from the right edge towards the middle.
    const Vector2 drag{-140, -120};
    DragAndHold(from, from + drag, 10, 0);
    PushButton(false, from + drag);
    Frames(kFramesPerSecond);  // the glide ends
    const Vector3 moved = camera->position() - cameraBefore;
    const float a = static_cast<float>(kHeight) / static_cast<float>(kWidth);
    const float step = 10 * engine::Time::fixedDeltaTime();
    const Vector3 rule =
        -(Vector3(1, 0, 0) * (pan->mouseMoveSensitivity / a) * (drag.x / kWidth) * step +
          Vector3(0, 0, 1) * pan->mouseMoveSensitivity * pan->heightFactor * (drag.y / kHeight) * step);
    ASSERT_GT(glm::length(rule), 0.05f);
    EXPECT_GT(glm::dot(moved, rule) / (glm::length(moved) * glm::length(rule) + 1e-6f), 0.95f)
        << "camera moved (" << moved.x << ", " << moved.y << ", " << moved.z << "), the drag asks for ("
        << rule.x << ", " << rule.y << ", " << rule.z << ")";
    EXPECT_GT(glm::length(moved), 0.15f * glm::length(rule));
    EXPECT_LT(glm::length(moved), 1.05f * glm::length(rule));
    // On the screen the board follows the finger, about as far.
    const Vector2 followed = ScreenOf({0, 0, 0}) - mineBefore;
    EXPECT_GT(glm::dot(followed, drag) / (glm::length(followed) * glm::length(drag) + 1e-6f), 0.9f)
        << "the mine moved (" << followed.x << ", " << followed.y << ") on the screen for a drag of ("
        << drag.x << ", " << drag.y << ")";
    EXPECT_GT(glm::length(followed), 0.5f * glm::length(drag));
    EXPECT_LT(glm::length(followed), 1.5f * glm::length(drag));

    // 6. The joystick: pressed on the lower part of the screen, dragged left and held, it shows
    // its disc and its handle at the rim on the left, and the avatar walks left in view; the board
    // stays where it is.
    auto* controller = engine::FindObjectOfType<game::PlayerController>();
    auto* stick = engine::FindObjectOfType<game::UIJoystick>();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(stick, nullptr);
    engine::Transform* avatar = controller->transform();
    const Vector3 avatarBefore = avatar->position();
    const Texture2D idle = Capture();
    const Vector2 press{330, 330};
    const ScreenBox handleBox = ScreenBox::Around(press + Vector2{-55, 0}, 12);
    const ScreenBox baseBox = ScreenBox::Around(press + Vector2{25, 0}, 8);
    const Vector3 cameraAtStick = camera->position();
    DragAndHold(press, press + Vector2{-90, 0}, 4, 12);
    const Texture2D held = Capture();
    EXPECT_LT(glm::length(camera->position() - cameraAtStick), 0.01f) << "steering does not pan";
    const Vector3 walked = avatar->position() - avatarBefore;
    EXPECT_LT(walked.x, -1) << "the avatar walks left";
    EXPECT_LT(std::abs(walked.z), std::abs(walked.x) / 4) << "and only left";
    EXPECT_GT(Brightness(MeanIn(held, handleBox)), Brightness(MeanIn(idle, handleBox)) + 0.25f)
        << "the handle at the left rim: " << Describe(MeanIn(held, handleBox)) << " over "
        << Describe(MeanIn(idle, handleBox));
    EXPECT_GT(Brightness(MeanIn(held, baseBox)), Brightness(MeanIn(idle, baseBox)) + 0.05f)
        << "the pale disc of the stick's reach: " << Describe(MeanIn(held, baseBox)) << " over "
        << Describe(MeanIn(idle, baseBox));
    const ScreenBox avatarBox = ScreenBox::Around(ScreenOf(avatar->position() + Vector3(0, 1, 0)), 25);
    EXPECT_GT(CountIn(held, avatarBox, IsAvatarBlue), 150) << "the blue avatar in view where it walked to";
    PushButton(false, press + Vector2{-90, 0});
    Frames(3);
    const Texture2D letGo = Capture();
    EXPECT_LT(Brightness(MeanIn(letGo, handleBox)), Brightness(MeanIn(held, handleBox)) - 0.2f)
        << "the stick hides once let go";
    EXPECT_EQ(log.Count("[ERROR]"), 0);
}
