/*
 * Builds the game's five windows in code, with icons drawn as distance shapes instead of loaded
 * pictures. BuildGameWindows prepares the window layers, the button sound source and the press
 * feels, then calls one builder per window. Each builder starts from MakeWindow, which leaves the
 * window inactive, and fills in the fields its class works with. AddPress gives buttons their
 * feel, click sound and analytics. The shop's SkinGallery fills itself when enabled: it makes
 * cards as needed and repaints them from MachineSkin on every change.
 */
#include "game/scenes/GameWindows.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "engine/audio/AudioClipFactory.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Delegate.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/input/ButtonAnimations.h"
#include "game/input/ButtonHolding.h"
#include "game/machines/MachineSkin.h"
#include "game/scenes/Glyphs.h"
#include "game/scenes/LevelContent.h"
#include "game/scenes/SceneParts.h"
#include "game/ui/EndGameWindow.h"
#include "game/ui/GameUI.h"
#include "game/ui/GameWindowDirectory.h"
#include "game/ui/OptionsWindow.h"
#include "game/ui/ShopWindow.h"
#include "game/ui/YesNoWindow.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::TextAnchor;
using engine::Vector2;
using namespace parts;

namespace {

const Color kGreen = Color::FromHex("#34C46A");
const Color kRed = Color::FromHex("#E5484D");
const Color kOffGrey = Color::FromHex("#A9AFB8");
const Color kSoftText = Color::FromHex("#6B6B6B");
const Color kDark = Color::FromHex("#3A3A3A");
const Color kGold = Color::FromHex("#FFD23F");
const Color kGoldRim = Color::FromHex("#E8A800");
const Color kBackdrop(0.08f, 0.1f, 0.12f, 0.55f);

// ---- Pictures drawn here, white (tinted by their images) with a soft one-pixel edge.

// The part of a ring of `radius` about `centre` that opens to the right, 45° up and down.
float RightArc(Vector2 p, Vector2 centre, float radius, float halfWidth) {
    // The shapes in these pictures are signed distances, negative inside and positive outside. So
    // std::min joins shapes, std::max keeps only their overlap, and a negated shape cuts a hole.
    const Vector2 d = p - centre;
    // Distance from the circle's line, less half the stroke: radius 15 with half width 4 covers
    // distances 11 to 19 from the centre.
    const float ring = std::abs(glm::length(d) - radius) - halfWidth;
    // Negative where the point is further right than it is up or down. The factor is 1 / sqrt(2),
    // which turns the difference into a true distance, so this edge is as soft as the others. At
    // (10, 4) it gives -4.2, inside; at (4, 10) it gives 4.2, outside.
    const float wedge = (std::abs(d.y) - d.x) * 0.7071f;
    return std::max(ring, wedge);
}

// The paint swatch: a machine seen from the side, its body (cab on top) in the paint, its wheels
// and drill dark, as the machines themselves are. 160 x 110 pixels; the two parts line up.
constexpr int kSwatchWidth = 160;
constexpr int kSwatchHeight = 110;
float MachineBody(Vector2 p) {
    // The cab reaches down to 82 - 14 = 68, below the body's top at 50 + 22 = 72, so the two join
    // without a seam.
    return std::min(Box(p, {70, 50}, {50, 22}, 10), Box(p, {52, 82}, {22, 14}, 7));
}
float MachineParts(Vector2 p) {
    const float wheels = std::min(Circle(p, {42, 24}, 15), Circle(p, {98, 24}, 15));
    const float drill = Triangle(p, {124, 72}, {124, 28}, {156, 50});
    // Spans x 116 to 128, which covers both the body's end at 120 and the drill's base at 124.
    const float collar = Box(p, {122, 50}, {6, 24}, 3);
    return std::min({wheels, drill, collar});
}

// Drawn on the first call and then shared, like every glyph below, so a second card or window
// costs no new texture. Body and parts are separate textures because only the body takes the
// card's paint; the parts keep one dark colour.
const std::shared_ptr<engine::Texture2D>& SwatchBody() {
    static const auto texture = DrawGlyph(kSwatchWidth, kSwatchHeight, MachineBody);
    return texture;
}
const std::shared_ptr<engine::Texture2D>& SwatchParts() {
    static const auto texture = DrawGlyph(kSwatchWidth, kSwatchHeight, MachineParts);
    return texture;
}

const std::shared_ptr<engine::Texture2D>& LockGlyph() {
    static const auto texture = DrawGlyph(64, 64, [](Vector2 p) {
        // The circle's outline becomes a ring from radius 7 to 15, and 38 - p.y keeps only the
        // half above y 38, since y grows upward here.
        const float shackle = std::max(std::abs(Circle(p, {32, 38}, 11)) - 4, 38 - p.y);
        // At 32 - 11 and 32 + 11, so they carry on from the middle of the ring's stroke. They end
        // at y 30, inside the body, whose top is at 34.
        const float legs = std::min(Segment(p, {21, 38}, {21, 30}, 4), Segment(p, {43, 38}, {43, 30}, 4));
        // The negated circle cuts the keyhole.
        const float body = std::max(Box(p, {32, 20}, {18, 14}, 4), -Circle(p, {32, 22}, 4));
        return std::min({shackle, legs, body});
    });
    return texture;
}

const std::shared_ptr<engine::Texture2D>& TickGlyph() {
    static const auto texture = DrawGlyph(64, 64, [](Vector2 p) {
        // Both strokes share the point (27, 21), which keeps the corner closed.
        return std::min(Segment(p, {16, 33}, {27, 21}, 5.5f), Segment(p, {27, 21}, {49, 45}, 5.5f));
    });
    return texture;
}

const std::shared_ptr<engine::Texture2D>& CrossGlyph() {
    static const auto texture = DrawGlyph(64, 64, [](Vector2 p) {
        return std::min(Segment(p, {20, 20}, {44, 44}, 5.5f), Segment(p, {20, 44}, {44, 20}, 5.5f));
    });
    return texture;
}

// A speaker: its box and cone, 96 x 96.
float Speaker(Vector2 p) {
    const float box = Box(p, {22, 48}, {10, 13}, 2);
    // The cone has four corners, so it is split along a diagonal into two triangles. Its short
    // side, y 35 to 61, matches the height of the box.
    const float cone =
        std::min(Triangle(p, {28, 35}, {50, 16}, {50, 80}), Triangle(p, {28, 35}, {50, 80}, {28, 61}));
    return std::min(box, cone);
}
const std::shared_ptr<engine::Texture2D>& SoundOnGlyph() {
    static const auto texture = DrawGlyph(96, 96, [](Vector2 p) {
        // Both waves share one centre, level with the cone's middle. They cover radii 11 to 19 and
        // 25 to 33, which leaves a gap of 6 between them.
        return std::min({Speaker(p), RightArc(p, {50, 48}, 15, 4), RightArc(p, {50, 48}, 29, 4)});
    });
    return texture;
}
const std::shared_ptr<engine::Texture2D>& SoundOffGlyph() {
    static const auto texture = DrawGlyph(96, 96, [](Vector2 p) {
        // Drawn in the space to the right of the cone, where the other glyph has its waves.
        const float cross =
            std::min(Segment(p, {62, 37}, {84, 59}, 4.5f), Segment(p, {62, 59}, {84, 37}, 4.5f));
        return std::min(Speaker(p), cross);
    });
    return texture;
}

// Two beamed notes, 96 x 96.
float Notes(Vector2 p) {
    // The second note is the first moved by (36, 8): its head, its stem and the beam's far end all
    // follow that step. Moving one of them alone pulls the notes apart.
    const float heads = std::min(Circle(p, {30, 26}, 11), Circle(p, {66, 34}, 11));
    const float stems = std::min(Segment(p, {39, 27}, {39, 74}, 4), Segment(p, {75, 35}, {75, 82}, 4));
    const float beam = Segment(p, {39, 73}, {75, 81}, 7);
    return std::min({heads, stems, beam});
}
const std::shared_ptr<engine::Texture2D>& MusicOnGlyph() {
    static const auto texture = DrawGlyph(96, 96, Notes);
    return texture;
}
const std::shared_ptr<engine::Texture2D>& MusicOffGlyph() {
    static const auto texture = DrawGlyph(96, 96, [](Vector2 p) {
        // The stroke reaches 4.5 to each side of its line. Taking 5 off its distance widens it to
        // 9.5 for the cut, and the plain stroke is then joined back in.
        const float slash = Segment(p, {14, 84}, {82, 12}, 4.5f);
        // A clear gap each side of the slash keeps it readable across the notes.
        return std::min(std::max(Notes(p), -(slash - 5)), slash);
    });
    return texture;
}

// One clip, made on first use, serves both AddPress and the options window's switches.
const std::shared_ptr<const engine::AudioClip>& ClickSound() {
    static const std::shared_ptr<const engine::AudioClip> clip = engine::AudioClipFactory::ButtonClick();
    return clip;
}

std::string Capitalised(std::string name) {
    // std::toupper is undefined for negative values, which a plain char can hold for bytes outside
    // ASCII, hence the cast. An empty name comes back empty.
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

// ---- Building blocks.

struct Feels {
    // The pulsing feel of a window's main button, and the same without the pulse for the rest,
    // which should not all breathe at once.
    std::shared_ptr<const ButtonAnimations> main;
    std::shared_ptr<const ButtonAnimations> still;
    // Comes from the card feel, not the default one, and has no pulse either.
    std::shared_ptr<const ButtonAnimations> card;
};

// Works on a copy, because the feel passed in is shared with buttons that should go on pulsing.
// Null stays null.
std::shared_ptr<const ButtonAnimations> WithoutPulse(std::shared_ptr<const ButtonAnimations> feel) {
    if (!feel) return nullptr;
    auto copy = std::make_shared<ButtonAnimations>(*feel);
    copy->loopAnim = false;
    return copy;
}

Feels FeelsOf(const LevelContent& content) {
    Feels feels;
    // With no feels in the content all three stay null, and the buttons are still built, with null
    // as their press data.
    if (content.buttonFeels.empty()) return feels;
    feels.main = ButtonAnimations::Find(content.buttonFeels, ButtonAnimations::kDefaultFeel);
    feels.still = WithoutPulse(feels.main);
    feels.card = WithoutPulse(ButtonAnimations::Find(content.buttonFeels, ButtonAnimations::kCardFeel));
    return feels;
}

engine::Image* Picture(GameObject& object, const std::shared_ptr<engine::Texture2D>& texture, Color color) {
    auto* image = object.AddComponent<engine::Image>();
    image->setTexture(texture);
    image->setColor(color);
    // Pictures lie on top of the faces that take the taps; as raycast targets they would catch the
    // taps themselves.
    image->setRaycastTarget(false);
    return image;
}

engine::Text* TextIn(RectTransform* rect, float size, const char* text,
                     Color color = Color::FromHex("#2B2B2B")) {
    engine::Text* label = Label(rect->transform(), size, TextAnchor::MiddleCenter);
    label->setText(text);
    label->setColor(color);
    return label;
}

// A push button of the window: an engine button (what the window's class listens to) with the
// press feel on the same face. The feel comes first, so the click sounds before the action runs.
engine::Button* WindowButton(const char* name, engine::Transform* parent, Vector2 position, Vector2 size,
                             Color color, const char* caption, std::shared_ptr<const ButtonAnimations> feel,
                             Window& window) {
    RectTransform* face = ButtonFace(name, parent, {0.5f, 0}, position, size, color, caption, 72);
    // The button's object name doubles as its analytics id.
    AddPress(*face->gameObject(), std::move(feel), &window, name);
    auto* button = face->gameObject()->AddComponent<engine::Button>();
    // The engine button's own transition is off, so the press feel alone changes the face.
    button->setTransition(engine::Selectable::Transition::None);
    return button;
}

// The red close button on the panel's top right corner: the player's own close, animated.
void CloseButton(engine::Transform* panel, std::shared_ptr<const ButtonAnimations> feel, Window& window) {
    RectTransform* face = ButtonFace("CloseButton", panel, {1, 1}, {26, 26}, {116, 116}, kRed, nullptr, 0);
    // With the pivot at the centre the position has to be set anew. The middle of the button lies
    // 30 units in from the corner, and half of its 116 is 58, so it sticks out 28 units past the
    // panel's edges.
    face->setPivot({0.5f, 0.5f});
    face->setAnchoredPosition({-30, -30});
    RectTransform* glyph = Stretch("Cross", face->transform());
    glyph->setOffsetMin({22, 22});
    glyph->setOffsetMax({-22, -22});
    Picture(*glyph->gameObject(), CrossGlyph(), Color::White());
    // AddPress puts its sound and analytics listener on this event first; the close below is a
    // second listener on the same event.
    ButtonHolding* press = AddPress(*face->gameObject(), std::move(feel), &window, "CloseButton");
    // Held weakly, so a press that outlives the window finds null and does nothing.
    engine::WeakRef<Window> owner(&window);
    press->onClickEvent.AddListener(engine::Delegate<void()>(press, [owner] {
        // A second tap while the close animation runs finds it closed already.
        if (Window* w = owner.get(); w != nullptr && w->isOpened())
            w->Close(WindowCloseModes::RegularClose, true);
    }));
}

struct Frame {
    GameObject* root = nullptr;
    RectTransform* panel = nullptr;
};

// A window's object, named after its node id, on the bottom layer: a dim backdrop that takes the
// taps, and the white panel of `size` in the middle. The backdrop overhangs the screen, so it still
// covers it while the window grows from its smaller opening scale.
template <class W>
std::pair<W*, Frame> MakeWindow(GameUI& ui, const char* nodeId, Vector2 panelSize) {
    RectTransform* rect = Stretch(nodeId, ui.WindowLayer(0));
    GameObject* root = rect->gameObject();
    // Built closed: its parts are made on an inactive object, so each takes its scene data
    // before it wakes, at the first opening.
    root->SetActive(false);
    W* window = root->AddComponent<W>();
    // The object's name, this id and the key registered below are all the same string.
    window->m_nodeId = nodeId;
    RectTransform* backdrop = Stretch("Backdrop", rect->transform());
    // The backdrop is 1.3 times the screen in each direction, so it still covers it with the
    // window scaled down to 1 / 1.3, about 0.77. A smaller opening scale would need wider anchors.
    backdrop->setAnchorMin({-0.15f, -0.15f});
    backdrop->setAnchorMax({1.15f, 1.15f});
    Rounded(*backdrop->gameObject(), kBackdrop, 0)->setRaycastTarget(true);
    RectTransform* panel = UiRect("Panel", rect->transform(), {0.5f, 0.5f}, {0, 0}, panelSize);
    panel->setPivot({0.5f, 0.5f});
    Panel(panel);
    ui.RegisterNode(nodeId, root);
    return {window, Frame{root, panel}};
}

// Leaves 80 units free on each side of the panel. The panel's sizeDelta is its real width only
// because its anchors meet in one point, so this would not work on a stretched rect.
RectTransform* TitleRect(RectTransform* panel, float top, float height) {
    return UiRect("Title", panel->transform(), {0.5f, 1}, {0, -top}, {panel->sizeDelta().x - 160, height});
}

// Keeps the coin and the "+N" beside it centred together, whatever the number's width.
class RewardRow : public engine::Component {
  public:
    engine::WeakRef<RectTransform> coin;
    engine::WeakRef<RectTransform> label;
    engine::WeakRef<engine::Text> text;
    float gap = 24;

    void LateUpdate() override {
        RectTransform* c = coin.get();
        RectTransform* l = label.get();
        engine::Text* t = text.get();
        // The row stays as it is until all three parts are there, and also once one of them is
        // gone.
        if (c == nullptr || l == nullptr || t == nullptr) return;
        const float width = t->preferredWidth();
        const float coinWidth = c->sizeDelta().x;
        // Centres coin, gap and text as one block. With a coin of 140, a gap of 24 and text 200
        // wide the block is 364 and left is -182. The coin's centre goes to -112 and the label's
        // to 82, so the text ends at 182.
        const float left = -(coinWidth + gap + width) / 2;
        c->setAnchoredPosition({left + coinWidth / 2, 0});
        l->setAnchoredPosition({left + coinWidth + gap + width / 2, 0});
        // The rect follows the text with 4 units to spare, and its height is kept.
        l->setSizeDelta({width + 4, l->sizeDelta().y});
    }
};

// ---- The windows.

RectTransform* Coin(engine::Transform* parent, float size) {
    // Three layers, drawn in order: a disc in the rim's colour, a gold face set in from its edge,
    // and an upright bar as the mark. All measures are shares of size, so a coin of 140 gets a rim
    // of 12.6.
    RectTransform* coin = UiRect("Coin", parent, {0.5f, 0.5f}, {0, 0}, {size, size});
    coin->setPivot({0.5f, 0.5f});
    Rounded(*coin->gameObject(), kGoldRim, size / 2);
    RectTransform* face = Stretch("Face", coin->transform());
    const float rim = size * 0.09f;
    face->setOffsetMin({rim, rim});
    face->setOffsetMax({-rim, -rim});
    Rounded(*face->gameObject(), kGold, size / 2);
    RectTransform* mark =
        UiRect("Mark", coin->transform(), {0.5f, 0.5f}, {0, 0}, {size * 0.18f, size * 0.5f});
    mark->setPivot({0.5f, 0.5f});
    // Half the bar's width, so its ends are fully round.
    Rounded(*mark->gameObject(), kGoldRim, size * 0.09f);
    return coin;
}

EndGameWindow* BuildWin(GameUI& ui, const Feels& feels) {
    auto [window, frame] = MakeWindow<EndGameWindow>(ui, GameWindowDirectory::WIN_WINDOW_ID, {880, 960});
    engine::Transform* panel = frame.panel->transform();
    TextIn(TitleRect(frame.panel, 70, 250), 92, "CHAPTER\nCOMPLETE!")->setLineSpacing(0.95f);
    RectTransform* caption = UiRect("Caption", panel, {0.5f, 1}, {0, -340}, {760, 80});
    TextIn(caption, 50, "Your reward", kSoftText);

    RectTransform* rewards = UiRect("Rewards", panel, {0.5f, 0.5f}, {0, -30}, {760, 200});
    rewards->setPivot({0.5f, 0.5f});
    RectTransform* coin = Coin(rewards->transform(), 140);
    RectTransform* amount = UiRect("Amount", rewards->transform(), {0.5f, 0.5f}, {0, 0}, {400, 200});
    amount->setPivot({0.5f, 0.5f});
    engine::Text* amountText = TextIn(amount, 140, "+0", Color::FromHex("#C47F00"));
    // On one line, the preferred width RewardRow reads is that of the whole number. Both rects
    // start at the centre and are placed by that row.
    amountText->setWrap(false);
    amountText->setOutline(Color(1, 0.85f, 0.3f, 0.6f), 3);
    auto* row = rewards->gameObject()->AddComponent<RewardRow>();
    row->coin = coin;
    row->label = amount;
    row->text = amountText;

    // The rewards' root and the label are handed over apart, as the coin lies under the root but
    // not under the label.
    window->m_rewardsParent = rewards->gameObject();
    window->m_rewardsLabel = amountText;
    window->m_endGameButton =
        WindowButton("NextButton", panel, {0, 80}, {560, 160}, kGreen, "NEXT", feels.main, *window);
    return window;
}

EndGameWindow* BuildLose(GameUI& ui, const Feels& feels) {
    auto [window, frame] = MakeWindow<EndGameWindow>(ui, GameWindowDirectory::LOSE_WINDOW_ID, {880, 700});
    engine::Transform* panel = frame.panel->transform();
    TextIn(TitleRect(frame.panel, 70, 130), 92, "SO CLOSE!");
    RectTransform* caption = UiRect("Caption", panel, {0.5f, 1}, {0, -230}, {760, 120});
    TextIn(caption, 50, "Give it another go!", kSoftText);
    // The same class as the win window, but m_rewardsParent and m_rewardsLabel are left unset,
    // since this one shows no reward.
    window->m_endGameButton =
        WindowButton("RetryButton", panel, {0, 80}, {560, 160}, kGreen, "RETRY", feels.main, *window);
    return window;
}

// The gallery's grid: three cards a row.
constexpr int kGalleryColumns = 3;
// The card sizes are shared by BuildShop, which sizes the panel, and SkinGallery::MakeCards, which
// places the cards; the two must agree.
constexpr float kCardWidth = 270;
constexpr float kCardHeight = 330;
constexpr float kCardGap = 30;

ShopWindow* BuildShop(GameUI& ui, const Feels& feels) {
    // 3 * 270 + 2 * 30 = 870 units.
    constexpr float kGalleryWidth = kGalleryColumns * kCardWidth + (kGalleryColumns - 1) * kCardGap;
    // Two rows, 2 * 330 + 30 = 690 units, so the panel is 1065 high and has room for six cards.
    // MakeCards sets no such limit, so a longer list of skins needs more rows here.
    constexpr float kGalleryHeight = 2 * kCardHeight + kCardGap;
    auto [window, frame] =
        MakeWindow<ShopWindow>(ui, GameWindowDirectory::SHOP_WINDOW_ID, {960, 330 + kGalleryHeight + 45});
    engine::Transform* panel = frame.panel->transform();
    TextIn(TitleRect(frame.panel, 60, 120), 84, "PAINT SHOP");
    RectTransform* caption = UiRect("Caption", panel, {0.5f, 1}, {0, -190}, {820, 80});
    TextIn(caption, 44, "Pick your machines' colour", kSoftText);
    RectTransform* gallery = UiRect("Gallery", panel, {0.5f, 1}, {0, -300}, {kGalleryWidth, kGalleryHeight});
    auto* skins = gallery->gameObject()->AddComponent<SkinGallery>();
    // Set while the window is still inactive: the cards take the feel when they are made, at the
    // first opening, and a later change would not reach those already built.
    skins->feel = feels.card;
    window->m_uiGallery = gallery->gameObject();
    CloseButton(panel, feels.still, *window);
    return window;
}

// A round switch: its on face (green, the glyph) and its off face (grey, the crossed glyph), one
// shown at a time by the options window.
struct Switch {
    engine::Toggle* toggle = nullptr;
    GameObject* on = nullptr;
    GameObject* off = nullptr;
};

Switch MakeSwitch(const char* name, engine::Transform* panel, float x, const char* caption,
                  const std::shared_ptr<engine::Texture2D>& onGlyph,
                  const std::shared_ptr<engine::Texture2D>& offGlyph,
                  const std::shared_ptr<const ButtonAnimations>& feel) {
    constexpr float kSize = 240;
    RectTransform* rect = UiRect(name, panel, {0.5f, 0.5f}, {x, 10}, {kSize, kSize});
    rect->setPivot({0.5f, 0.5f});
    // An invisible image over the whole switch gives it one hit area that stays in place while the
    // faces are swapped.
    auto* hit = rect->gameObject()->AddComponent<engine::Image>();
    hit->setColor(Color::Clear());
    // Makes one face: a disc filling the switch, with a white glyph 44 units in from each side.
    auto face = [&](const char* faceName, Color color, const std::shared_ptr<engine::Texture2D>& glyph) {
        RectTransform* faceRect = Stretch(faceName, rect->transform());
        Rounded(*faceRect->gameObject(), color, kSize / 2);
        RectTransform* glyphRect = Stretch("Glyph", faceRect->transform());
        glyphRect->setOffsetMin({44, 44});
        glyphRect->setOffsetMax({-44, -44});
        Picture(*glyphRect->gameObject(), glyph, Color::White());
        return faceRect->gameObject();
    };
    Switch out;
    out.on = face("On", kGreen, onGlyph);
    out.off = face("Off", kOffGrey, offGlyph);
    // The switch starts as on, which has to match the toggle's state set at the end of this
    // function.
    out.off->SetActive(false);
    // The caption's centre is at 10 - 120 - 60 = -170 from the panel's middle. At 70 high, it
    // begins 25 units below the disc.
    RectTransform* label = UiRect("Caption", panel, {0.5f, 0.5f}, {x, 10 - kSize / 2 - 60}, {300, 70});
    label->setPivot({0.5f, 0.5f});
    TextIn(label, 48, caption);
    auto* press = rect->gameObject()->AddComponent<ButtonHolding>();
    // Only the feel is set, without AddPress, as the options window is given the click as
    // m_toggleClickedSound. Using AddPress as well would add a second click.
    press->data = feel;
    out.toggle = rect->gameObject()->AddComponent<engine::Toggle>();
    out.toggle->setTransition(engine::Selectable::Transition::None);
    // Set without notifying, so building the switch does not look like the player's tap.
    out.toggle->SetIsOnWithoutNotify(true);
    return out;
}

OptionsWindow* BuildOptions(GameUI& ui, const Feels& feels) {
    auto [window, frame] = MakeWindow<OptionsWindow>(ui, GameWindowDirectory::OPTIONS_WINDOW_ID, {860, 700});
    engine::Transform* panel = frame.panel->transform();
    TextIn(TitleRect(frame.panel, 60, 120), 84, "SETTINGS");
    // The switches stand 190 units to either side of the middle; being 240 wide, they leave 140
    // between them.
    const Switch sound =
        MakeSwitch("SoundToggle", panel, -190, "SOUND", SoundOnGlyph(), SoundOffGlyph(), feels.still);
    const Switch music =
        MakeSwitch("MusicToggle", panel, 190, "MUSIC", MusicOnGlyph(), MusicOffGlyph(), feels.still);
    window->m_soundToggle = sound.toggle;
    window->m_musicToggle = music.toggle;
    window->m_soundOnImage = sound.on;
    window->m_soundOffImage = sound.off;
    window->m_musicOnImage = music.on;
    window->m_musicOffImage = music.off;
    window->m_toggleClickedSound = ClickSound();
    CloseButton(panel, feels.still, *window);
    return window;
}

YesNoWindow* BuildYesNo(GameUI& ui, const Feels& feels) {
    auto [window, frame] = MakeWindow<YesNoWindow>(ui, kYesNoWindowId, {860, 660});
    engine::Transform* panel = frame.panel->transform();
    // This label and the message are handed to the window; the texts given here are what they hold
    // at first.
    window->m_titleLabel = TextIn(TitleRect(frame.panel, 60, 120), 84, "Exit");
    RectTransform* message = UiRect("Message", panel, {0.5f, 1}, {0, -200}, {740, 180});
    window->m_messageLabel = TextIn(message, 54, "Do you want to leave the game?", kSoftText);
    // Staying is the answer a slip of the thumb should give: it is the green one.
    window->m_noButton =
        WindowButton("NoButton", panel, {-190, 70}, {330, 150}, kGreen, "NO", feels.still, *window);
    window->m_yesButton =
        WindowButton("YesButton", panel, {190, 70}, {330, 150}, kRed, "YES", feels.still, *window);
    return window;
}

}  // namespace

// ---- The gallery.

void SkinGallery::OnEnable() {
    // The gallery listens only while enabled, so it misses changes made while the shop is closed.
    // The Refresh that follows catches up with them, and also makes the cards on the first
    // opening.
    MachineSkin::Changed().Add(engine::Delegate<void()>(this, &SkinGallery::Refresh));
    Refresh();
}

void SkinGallery::OnDisable() {
    // Names the same object and method as the delegate added in OnEnable; the two have to stay a
    // pair.
    MachineSkin::Changed().Remove(engine::Delegate<void()>(this, &SkinGallery::Refresh));
}

// Adds cards until there are count of them and never removes one. Cards keep their index for life,
// and when the list shrinks Refresh hides the rest, so calling this again with the same count does
// nothing.
void SkinGallery::MakeCards(size_t count) {
    while (cards_.size() < count) {
        const int index = static_cast<int>(cards_.size());
        // Index 4 gives column 1 and row 1, so x is 0 and the card's centre is 360 + 165 = 525
        // units below the gallery's top.
        const int column = index % kGalleryColumns;
        const int row = index / kGalleryColumns;
        const std::string name = "Card" + std::to_string(index);
        // Centred columns, so a set of fewer than three still sits in the middle.
        const float x = (static_cast<float>(column) - (kGalleryColumns - 1) / 2.0f) * (kCardWidth + kCardGap);
        RectTransform* card =
            UiRect(name.c_str(), transform(), {0.5f, 1},
                   {x, -static_cast<float>(row) * (kCardHeight + kCardGap) - kCardHeight / 2},
                   {kCardWidth, kCardHeight});
        card->setPivot({0.5f, 0.5f});
        CardView view;
        view.root = card->gameObject();
        // Made before the background, so it lies behind it and only the 10 units that stick out on
        // each side show as a ring.
        RectTransform* ring = Stretch("ChosenRing", card->transform());
        ring->setOffsetMin({-10, -10});
        ring->setOffsetMax({10, 10});
        Rounded(*ring->gameObject(), kGreen, 38);
        view.chosenRing = ring->gameObject();
        RectTransform* back = Stretch("Background", card->transform());
        view.background = Rounded(*back->gameObject(), Color::FromHex("#F1F3F6"), 30);
        // The background takes the card's taps, which is why the press component goes on this
        // object further down.
        view.background->setRaycastTarget(true);

        // 224 x 154 is the 160 x 110 picture enlarged by 1.4 both ways, so the machine is not
        // distorted.
        RectTransform* swatch = UiRect("Swatch", card->transform(), {0.5f, 1}, {0, -40}, {224, 154});
        view.body = Picture(*swatch->gameObject(), SwatchBody(), Color::White());
        // Stretched over the swatch, so the dark parts stay lined up with the body whatever the
        // swatch's size.
        RectTransform* parts = Stretch("Parts", swatch->transform());
        Picture(*parts->gameObject(), SwatchParts(), kDark);

        RectTransform* lock = UiRect("Lock", swatch->transform(), {0.5f, 0.5f}, {0, 0}, {96, 96});
        lock->setPivot({0.5f, 0.5f});
        Rounded(*lock->gameObject(), Color(0.2f, 0.22f, 0.25f, 0.8f), 48);
        RectTransform* lockGlyph = Stretch("Glyph", lock->transform());
        lockGlyph->setOffsetMin({18, 18});
        lockGlyph->setOffsetMax({-18, -18});
        Picture(*lockGlyph->gameObject(), LockGlyph(), Color::White());
        view.lock = lock->gameObject();

        RectTransform* label = UiRect("Name", card->transform(), {0.5f, 0}, {0, 30}, {kCardWidth - 20, 80});
        // Left empty here, like the body's white above: Refresh fills in text, colours and which
        // marks show.
        view.label = TextIn(label, 48, "");
        view.label->setWrap(false);

        RectTransform* tick = UiRect("Tick", card->transform(), {1, 1}, {0, 0}, {76, 76});
        tick->setPivot({0.5f, 0.5f});
        tick->setAnchoredPosition({-14, -14});
        Rounded(*tick->gameObject(), kGreen, 38);
        RectTransform* tickGlyph = Stretch("Glyph", tick->transform());
        tickGlyph->setOffsetMin({12, 12});
        tickGlyph->setOffsetMax({-12, -12});
        Picture(*tickGlyph->gameObject(), TickGlyph(), Color::White());
        view.tick = tick->gameObject();

        // The card's own window, for the click's analytics: the gallery sits in the shop's panel.
        Window* window = nullptr;
        // Climbs from the gallery itself toward the root and stops at the nearest window.
        for (engine::Transform* t = transform(); t != nullptr && window == nullptr; t = t->parent())
            window = t->gameObject()->GetComponent<Window>();
        ButtonHolding* press = nullptr;
        if (window != nullptr) {
            press = AddPress(*back->gameObject(), feel, window, "SkinCard");
        } else {
            // Outside a window a card can still be tapped, but makes no click sound and sends no
            // analytics.
            press = back->gameObject()->AddComponent<ButtonHolding>();
            press->data = feel;
        }
        // The component sits on the background alone; without this override the feel would move
        // that and leave the swatch, name and tick standing still.
        press->overrideAnimTarget = true;
        press->animTarget = card->transform();
        // Taps go through a weak reference, so one that comes after the gallery is gone is
        // ignored. The index is captured by value, one for each card.
        press->onClickEvent.AddListener(
            engine::Delegate<void()>(press, [self = engine::WeakRef<SkinGallery>(this), index] {
                if (SkinGallery* gallery = self.get()) gallery->Tap(index);
            }));
        view.press = press;
        cards_.push_back(std::move(view));
    }
}

void SkinGallery::Refresh() {
    const MachineSkin* skin = MachineSkin::Instance();
    // With no skins to show, the gallery is left exactly as it is.
    if (skin == nullptr) return;
    const std::vector<MachineSkinCard> shown = skin->Cards();
    MakeCards(shown.size());
    // Runs over the views and not the skins, so views beyond the end of the list are reached and
    // hidden. With 6 views and 4 skins, cards 4 and 5 are switched off.
    for (size_t i = 0; i < cards_.size(); ++i) {
        const CardView& view = cards_[i];
        GameObject* root = view.root.get();
        // The views hold weak references, so a part that has been destroyed is skipped, here and
        // for each part below.
        if (root == nullptr) continue;
        root->SetActive(i < shown.size());
        if (i >= shown.size()) continue;
        const MachineSkinCard& card = shown[i];
        if (engine::Image* body = view.body.get()) body->setColor(card.color);
        if (engine::Image* back = view.background.get())
            back->setColor(card.locked ? Color::FromHex("#E2E5E9") : Color::FromHex("#F1F3F6"));
        if (GameObject* lock = view.lock.get()) lock->SetActive(card.locked);
        if (GameObject* ring = view.chosenRing.get()) ring->SetActive(card.chosen);
        if (GameObject* tick = view.tick.get()) tick->SetActive(card.chosen);
        if (engine::Text* label = view.label.get()) {
            // A locked card shows its label in place of its name, in a greyer colour.
            label->setText(card.locked ? card.label : Capitalised(card.name));
            label->setColor(card.locked ? Color::FromHex("#7A7F87") : Color::FromHex("#2B2B2B"));
        }
    }
}

// Returns what Choose reports for an unlocked card. No skin object, an index without a card, or a
// locked card all give false and change nothing.
bool SkinGallery::Tap(int index) {
    MachineSkin* skin = MachineSkin::Instance();
    // The test for a negative index has to come before the cast, which would turn -1 into a huge
    // number.
    if (skin == nullptr || index < 0 || static_cast<size_t>(index) >= cards_.size()) return false;
    // A locked card is greyed with its level on it: a tap on it is no mistake worth a warning.
    if (!skin->IsUnlocked(index)) return false;
    // Choosing repaints every machine and, through the change, this gallery.
    return skin->Choose(index);
}

// Adds the press component and its first listener, and returns the component so that callers can
// add their own action after it. A null window is accepted and is reported with an empty node id.
ButtonHolding* AddPress(GameObject& face, std::shared_ptr<const ButtonAnimations> feel, const Window* window,
                        const char* analyticsId) {
    auto* press = face.AddComponent<ButtonHolding>();
    press->data = std::move(feel);
    // The listener keeps neither the window nor the face alive; both are looked up again at each
    // press.
    engine::WeakRef<const Window> owner(window);
    engine::WeakRef<GameObject> object(&face);
    // Copied into a string, because the listener runs long after the caller's pointer may have
    // become invalid.
    const std::string id = analyticsId;
    press->onClickEvent.AddListener(engine::Delegate<void()>(press, [owner, object, id] {
        // Looked up at the press and not when the button is built. Without a UI there is neither
        // sound nor analytics, but listeners added separately are not affected.
        GameUI* ui = GameUI::Instance();
        if (ui == nullptr) return;
        ui->PlayButtonSound(ClickSound());
        const Window* w = owner.get();
        const GameObject* o = object.get();
        // A window or face that is gone by now is reported with an empty name, so the click is
        // still counted.
        ui->SendButtonClickedAnalytics(id, w != nullptr ? w->nodeId() : "", o != nullptr ? o->name() : "");
    }));
    return press;
}

GameWindows BuildGameWindows(GameUI& ui, const LevelContent& content) {
    // Has to come first: MakeWindow places every window under one of these layers.
    ui.BuildWindowLayers(kGameWindowLayers);
    // A source that is already assigned is kept, then one found on the UI's object is used, and
    // only failing both is a new one added.
    if (!ui.m_buttonAudioSource) {
        auto* source = ui.GetComponent<engine::AudioSource>();
        ui.m_buttonAudioSource =
            source != nullptr ? source : ui.gameObject()->AddComponent<engine::AudioSource>();
    }
    // Lives only for this call; the buttons hold the feels through their own shared pointers.
    const Feels feels = FeelsOf(content);
    GameWindows windows;
    windows.win = BuildWin(ui, feels);
    windows.lose = BuildLose(ui, feels);
    windows.shop = BuildShop(ui, feels);
    windows.options = BuildOptions(ui, feels);
    windows.yesNo = BuildYesNo(ui, feels);
    ui.KeepWindowLayersOnTop();
    return windows;
}

}  // namespace game
