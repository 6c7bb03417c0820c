/*
 * Shows, hides and animates the cover; each start call returns the seconds its caller should wait
 * before the next step.
 */
#include "game/flow/TransitionScreen.h"

#include "engine/scene/GameObject.h"

namespace game {

void TransitionScreen::Init() {
    anim = GetComponent<engine::ClipPlayer>();
    Hide();
}

void TransitionScreen::Show() {
    gameObject()->SetActive(true);
}

void TransitionScreen::Hide() {
    gameObject()->SetActive(false);
}

float TransitionScreen::StartIn() {
    return PlayClip(inAnimClip);
}

float TransitionScreen::StartOut() {
    return PlayClip(outAnimClip);
}

float TransitionScreen::PlayClip(const std::string& clip) {
    engine::ClipPlayer* player = anim.get();
    // A clip the player refuses also gives 0, so the caller gets no length to wait for.
    if (player == nullptr || !player->Play(clip)) return 0;
    return player->Length(clip);
}

}  // namespace game
