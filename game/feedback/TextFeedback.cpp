/*
 * Shows one text for the length of a clip: Init turns the object on and starts the clip, and the
 * clip's end leads through onEnd to Despawn, which turns the object off and returns it to the
 * pool. The showing_ flag ties the two together.
 */
#include "game/feedback/TextFeedback.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/feedback/TextFeedbackPool.h"

namespace game {

void TextFeedback::Awake() {
    if (!myAnimation) myAnimation = GetComponent<engine::ClipPlayer>();
    if (!moneyText) moneyText = GetComponentInChildren<engine::Text>(true);
    if (engine::ClipPlayer* player = myAnimation.get()) {
        engine::WeakRef<TextFeedback> self(this);
        player->onEnd = [self](const std::string&) {
            if (TextFeedback* feedback = self.get()) feedback->Despawn();
        };
    } else {
        engine::Log::Warning("[WARNING] TextFeedback on " + name() +
                             " has no clip player; its texts go back to the pool unseen");
    }
    gameObject()->SetActive(false);
}

void TextFeedback::Init(const std::string& text) {
    if (engine::Text* label = moneyText.get()) label->setText(text);
    // Set before the clip is tried, because Despawn returns at once while the flag is false and
    // the fallback below would then do nothing.
    showing_ = true;
    gameObject()->SetActive(true);
    bool playing = false;
    if (engine::ClipPlayer* player = myAnimation.get()) {
        const std::string& clip = player->defaultClip();
        // Without a clip, Play() says so in the log.
        playing = clip.empty() ? player->Play() : player->Play(clip, false);
    }
    if (!playing) Despawn();
}

void TextFeedback::Despawn() {
    if (!showing_) return;
    // Cleared first, so a nested call, for example from an end event during Stop, finds nothing
    // left to do.
    showing_ = false;
    if (engine::ClipPlayer* player = myAnimation.get()) player->Stop();
    gameObject()->SetActive(false);
    if (TextFeedbackPool* pool = pool_.get()) pool->BackInPool(this);
}

}  // namespace game
