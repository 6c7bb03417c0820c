#include "game/tutorial/HandCreativeCanvas.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UITweens.h"

namespace game {

void HandCreativeCanvas::Awake() {
    _canvasGroup = GetComponent<engine::CanvasGroup>();
    if (engine::CanvasGroup* group = _canvasGroup.get()) group->setAlpha(0);
}

void HandCreativeCanvas::Update() {
    if (!engine::Input::GetKeyDown(m_keyInteraction)) return;
    if (engine::CanvasGroup* group = _canvasGroup.get()) {
        // A second press mid-fade turns back from wherever the first fade had got to.
        engine::Tweens::Kill(group);
        engine::DOFade(*group, isShow ? 0.0f : 1.0f, kFadeSeconds);
    }
    isShow = !isShow;
}

}  // namespace game
