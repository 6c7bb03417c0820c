/*
 * Builds the cover's objects in code and hands back pointers to the parts a caller needs. The
 * manager sits on the canvas root, and the sheet below it carries the image, the group that hides
 * it, the clip player and the TransitionScreen that the manager drives.
 */
#include "game/scenes/ReloadCover.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/assets/AnimationClipReader.h"
#include "game/flow/TransitionScreen.h"
#include "game/flow/TransitionScreenManager.h"
#include "game/scenes/LoadingScreenLook.h"
#include "game/scenes/SceneParts.h"

namespace game {

ReloadCover ReloadCover::Build(bool outOnAwake) {
    ReloadCover out;
    engine::RectTransform* root = parts::ReferenceCanvas("TransitionScreenManager");
    root->gameObject()->GetComponent<engine::Canvas>()->setSortingOrder(kSortingOrder);
    out.manager = root->gameObject()->AddComponent<TransitionScreenManager>();
    // This field and transitionScreen are filled after the component is added, so Build belongs
    // inside a scene build, which holds creation back until they are set.
    out.manager->outOnAwake = outOnAwake;

    engine::RectTransform* sheet = parts::Stretch("Cover", root->transform());
    out.cover = sheet->gameObject();
    // Takes the taps while it shows, so nothing is pressed during a reload.
    out.cover->AddComponent<engine::Image>()->setColor(LoadingScreenLook::CoverColor());
    out.cover->AddComponent<engine::CanvasGroup>()->setAlpha(0);
    auto* player = out.cover->AddComponent<engine::ClipPlayer>();
    auto in = AnimationClipReader::Load(kInClipFile);
    auto fadeOut = AnimationClipReader::Load(kOutClipFile);
    if (in) player->AddClip(in);
    if (fadeOut) player->AddClip(fadeOut);
    out.screen = out.cover->AddComponent<TransitionScreen>();
    // The names come from the loaded clips, so they match what the player was given; a clip that
    // did not load is not added and leaves its name empty.
    out.screen->inAnimClip = in ? in->name() : "";
    out.screen->outAnimClip = fadeOut ? fadeOut->name() : "";
    out.manager->transitionScreen = out.screen;
    return out;
}

}  // namespace game
