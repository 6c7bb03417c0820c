// The ads' placeholders in a real window: the banner as a white strip along the bottom edge with
// its orange "AD" mark and the sky above it untouched, and the interstitial covering the whole
// screen, banner included, dark with its card, a white countdown and, once it is over, the green
// close button. QS_FRAMES_DIR, when set, keeps the frames as ad_banner.png and
// ad_interstitial.png there for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/AdPlaceholder.h"
#include "game/services/AdrovaHost.h"
#include "sdk/Adrova.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FrameColours.h"
#include "tests/support/WindowFrames.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using testing_support::Brightness;
using testing_support::Chroma;
using testing_support::Describe;
using testing_support::MeanAround;

namespace {

// Serves as the camera's background and as the reference for patches that no ad may cover.
const Color kSky = Color::FromHex("#87CEEB");

// Puts the ads layer over a plain sky in an open window. SetUp ends with a white banner requested
// but not yet stepped, so a test's first Frame is the one that brings it up. Colours are read as
// means of small patches at fractions of a rectangle, so the checks follow the layout instead of
// fixed pixels.
class AdPlaceholderWindow : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(engine::Window::HasDisplay())
            << "the window tests need a display; scripts/test runs them under Xvfb";
        engine::WindowOptions options;
        // Frames need not wait for the display's refresh.
        options.vsync = false;
        ASSERT_TRUE(window_.Open(options));
        engine::RenderSettings::Reset();
        ASSERT_TRUE(window_.AttachRenderer(engine_.GetSystem<engine::RenderSystem>()));
        GameObject* cameraObject = GameObject::Create("Main Camera");
        cameraObject->setTag("MainCamera");
        cameraObject->AddComponent<engine::Camera>()->setBackgroundColor(kSky);
        GameObject::Create("Adrova")->AddComponent<game::AdrovaHost>();
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        layer_ = game::BuildAdsLayer();
        // Bounded to 120 frames, so an SDK that does not come up fails the assertion below instead
        // of hanging the run.
        for (int i = 0; i < 120 && !Adrova::Instance().IsInitialized(); ++i)
            Step();
        ASSERT_TRUE(Adrova::Instance().IsInitialized());
        Adrova::Instance().LoadBanner({1, 1, 1, 1});
        Step();
        Adrova::Instance().ShowBanner();
    }
    void TearDown() override { window_.Close(); }

    // A capture also moves the game on, through the Step handed to PlayAndCapture. SDK calls made
    // just before it therefore show in the picture, and a running countdown advances.
    engine::Texture2D Frame(const char* file) {
        engine::Texture2D image = testing_support::PlayAndCapture(
            window_, engine_.GetSystem<engine::RenderSystem>().backend(), 1, [this] { Step(); });
        if (const char* dir = std::getenv("QS_FRAMES_DIR"))
            engine::Screenshot::WritePNG(std::filesystem::path(dir) / file, image);
        return image;
    }
    // The screen point at fraction `at` of `rect` (0, 0 its lower left corner).
    static Vector2 Inside(engine::RectTransform* rect, Vector2 at) {
        // Fractions outside 0 to 1 land beyond the rectangle: on a strip 100 pixels high from the
        // bottom edge, a y of 1.25 is pixel 125, just above it.
        const auto corners = rect->GetWorldCorners();
        return {corners[0].x + (corners[2].x - corners[0].x) * at.x,
                corners[0].y + (corners[2].y - corners[0].y) * at.y};
    }
    // The brightest pixel of `rect` on the frame: its text, when it has one.
    static float Brightest(const engine::Texture2D& image, engine::RectTransform* rect) {
        const auto corners = rect->GetWorldCorners();
        float brightest = 0;
        // Reads every second pixel in each direction, about a quarter of the area. Positions off
        // the image are passed over, so a rectangle wholly outside it gives 0.
        for (int y = static_cast<int>(corners[0].y); y < static_cast<int>(corners[2].y); y += 2)
            for (int x = static_cast<int>(corners[0].x); x < static_cast<int>(corners[2].x); x += 2)
                if (x >= 0 && y >= 0 && x < image.width() && y < image.height())
                    brightest = std::max(brightest, Brightness(image.GetPixel(x, y)));
        return brightest;
    }
    static engine::RectTransform* Rect(GameObject* object) { return engine::RectTransform::Require(*object); }

    engine::Window window_;
    game::AdsLayer layer_;
};

TEST_F(AdPlaceholderWindow, TheBannerIsAWhiteStripAlongTheBottomWithItsMark) {
    const engine::Texture2D image = Frame("ad_banner.png");
    const Color strip = MeanAround(image, Inside(layer_.banner, {0.5f, 0.12f}), 2);
    EXPECT_GT(Brightness(strip), 0.95f) << Describe(strip);
    // Brightness alone would let a pale tint through, so the colour must be nearly neutral too.
    EXPECT_LT(Chroma(strip), 0.05f) << Describe(strip);
    // The mark is taken as the strip's first child, so this relies on the order in which the layer
    // adds its children. The point near the left edge keeps off the letters.
    const Color mark = MeanAround(
        image, Inside(Rect(layer_.banner->transform()->GetChild(0)->gameObject()), {0.1f, 0.5f}), 1);
    // Strong red with little blue sets orange apart from the white strip and from the sky, whose
    // blue is about 0.92.
    EXPECT_GT(mark.r, 0.9f) << Describe(mark);
    EXPECT_LT(mark.b, 0.3f) << Describe(mark);
    // Just above the strip the sky is untouched.
    const Color above = MeanAround(image, Inside(layer_.banner, {0.5f, 1.25f}), 2);
    EXPECT_NEAR(above.r, kSky.r, 0.03f) << Describe(above);
    EXPECT_NEAR(above.b, kSky.b, 0.03f) << Describe(above);
}

TEST_F(AdPlaceholderWindow, TheInterstitialCoversEverythingThenShowsItsGreenClose) {
    Adrova::Instance().ShowInterstitial("LevelEnd");
    const engine::Texture2D image = Frame("ad_interstitial.png");
    // Three points spread over the screen: near the upper left corner, at the right side, and low
    // in the middle by the edge where the white banner lies, which would be far too bright if it
    // came through.
    for (const Vector2 at : {Vector2{0.03f, 0.97f}, Vector2{0.97f, 0.5f}, Vector2{0.5f, 0.02f}}) {
        const Color backdrop = MeanAround(image, Inside(Rect(layer_.screen), at), 2);
        EXPECT_LT(Brightness(backdrop), 0.15f) << at.x << ", " << at.y << " " << Describe(backdrop);
    }
    // Relies on the card being the first child of the screen object.
    GameObject* card = layer_.screen->transform()->GetChild(0)->gameObject();
    const Color cardColour = MeanAround(image, Inside(Rect(card), {0.05f, 0.5f}), 2);
    // Hex 2C is 44 of 255, about 0.173, so a red from 0.133 to 0.213 passes.
    EXPECT_NEAR(cardColour.r, Color::FromHex("#2C333B").r, 0.04f) << Describe(cardColour);
    EXPECT_GT(Brightness(cardColour), 0.12f) << "lighter than the backdrop: " << Describe(cardColour);
    EXPECT_GT(Brightest(image, Rect(layer_.placeholder->countdown->gameObject())), 0.9f)
        << "a white countdown";
    // Either title on one line of its card.
    engine::Text* title = layer_.placeholder->title.get();
    // Taken from the layout and not from pixels, to be in the same units as the text's preferred
    // width. Swapping the live label's text does no harm here, as the checks that follow look at
    // the close button.
    const float room = Rect(title->transform()->parent()->gameObject())->sizeDelta().x;
    for (const char* text : {game::AdPlaceholder::kInterstitialTitle, game::AdPlaceholder::kRewardedTitle}) {
        title->setText(text);
        EXPECT_LE(title->preferredWidth(), room) << text;
    }

    // The first picture has already used up some of the countdown, so a further full length is
    // sure to end it. The ad then stays up until it is closed, which leaves the button there to be
    // captured.
    Step(static_cast<int>(Adrova::Sdk::kInterstitialSeconds * 60));
    const engine::Texture2D later = Frame("ad_interstitial_close.png");
    // A point in the button's left part, clear of its label. It is read on both pictures, which
    // works because the button keeps its place while hidden.
    const Vector2 closeAt = Inside(Rect(layer_.closeButton->gameObject()), {0.12f, 0.5f});
    const Color close = MeanAround(later, closeAt, 2);
    // Green is judged by its lead over the other channels, not by an exact shade: with red at 0.3,
    // green has to pass 0.6.
    EXPECT_GT(close.g, close.r + 0.3f) << Describe(close);
    EXPECT_GT(close.g, close.b + 0.2f) << Describe(close);
    const Color before = MeanAround(image, closeAt, 2);
    EXPECT_LT(Brightness(before), 0.15f) << "no close button during the countdown: " << Describe(before);
}

}  // namespace
