/*
 * Builds the experience bar's object tree and wires it to the two components that drive it. A root
 * under the gameplay layer holds the level label, the track with its fill, and the badge; the
 * components sit on that root and are pointed at the parts made before them. The returned Parts
 * let the level scene feed them and pass the label on.
 */
#include "game/scenes/ExperienceBar.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/progression/Interface_XPBAR.h"
#include "game/progression/LifeXPController.h"
#include "game/scenes/SceneParts.h"

namespace game {

using engine::Color;
using engine::Vector2;
using parts::Label;
using parts::Panel;
using parts::Rounded;
using parts::Stretch;
using parts::UiRect;

ExperienceBar::Parts ExperienceBar::Build(engine::Transform* gameplayLayer) {
    const Color green = Color::FromHex("#34C46A");

    engine::RectTransform* root =
        UiRect("ExperienceBar", gameplayLayer, {0.5f, 1}, {0, -kTop}, {kWidth, kHeight});

    engine::RectTransform* labelPanel =
        UiRect("LevelLabel", root->transform(), {0, 0.5f}, {0, 0}, {200, kHeight});
    Panel(labelPanel);
    engine::Text* levelLabel = Label(labelPanel->transform(), 44, engine::TextAnchor::MiddleCenter);

    // A pill: the white panel's corners are half its height.
    constexpr float kTrackHeight = 56;
    // Space between the track's edge and the fill on all four sides.
    constexpr float kTrackInset = 8;
    // Starts 16 units after the 200 wide label and ends at 216 + 480 = 696. The badge takes the
    // last 80 of the root's 760 units, from 680, so it covers the track's last 16.
    engine::RectTransform* track =
        UiRect("Track", root->transform(), {0, 0.5f}, {216, 0}, {480, kTrackHeight});
    Panel(track);
    engine::RectTransform* fillArea = Stretch("FillArea", track->transform());
    fillArea->setOffsetMin({kTrackInset, kTrackInset});
    fillArea->setOffsetMax({-kTrackInset, -kTrackInset});
    // Laid out from anchor x 0 to the share, with no offsets, so an empty bar has no width at all.
    engine::RectTransform* fill = Stretch("Fill", fillArea->transform());
    // Anchor x 0 on both sides is a share of 0. Growing the fill means moving this anchor's x
    // toward 1.
    fill->setAnchorMax({0, 1});
    // The radius is (56 - 16) / 2 = 20, half the fill's height, so its ends are as round as the
    // track's.
    engine::Image* fillImage = Rounded(*fill->gameObject(), green, (kTrackHeight - 2 * kTrackInset) / 2);

    // Over the track's right end, so the number reads as the bar's goal.
    engine::RectTransform* badge =
        UiRect("LevelBadge", root->transform(), {1, 0.5f}, {0, 0}, {kHeight, kHeight});
    Rounded(*badge->gameObject(), green, kHeight / 2);
    engine::Text* levelNumber = Label(badge->transform(), 44, engine::TextAnchor::MiddleCenter);
    levelNumber->setColor(Color::White());
    levelNumber->setOutline(Color(0.1f, 0.1f, 0.1f, 0.5f), 2);

    auto* bar = root->gameObject()->AddComponent<Interface_XPBAR>();
    bar->barBG = track->gameObject();
    bar->fillImageRect = fill;
    bar->fillImage = fillImage;
    bar->lifeBarColor = green;
    bar->blinkColor = Color::FromHex("#B4F7C6");

    auto* level = root->gameObject()->AddComponent<LifeXPController>();
    level->levelText = levelNumber;

    return Parts{bar, level, levelLabel};
}

}  // namespace game
