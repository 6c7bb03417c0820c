/*
 * Runs a window's life on screen: a registry of living windows, the open flag, and the fade and
 * scale tweens shared by opening and closing. Initialize stores the mode and parameters first,
 * then Open shows the object and reports to the window manager. Close clears the flag at once, but
 * an animated close leaves the object active until the shrink ends, so a closed window can still
 * be visible.
 */
#include "game/ui/Window.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UITweens.h"
#include "game/ui/GameUI.h"
#include "game/ui/WindowManager.h"

namespace game {

namespace {
// Never freed: a window outliving the program's static objects can still take itself off.
std::vector<Window*>& Registry() {
    // Built on first use, so it exists before the first window registers, whatever the order
    // static objects are built in.
    static auto* windows = new std::vector<Window*>;
    return *windows;
}
}  // namespace

Window::Window() {
    Registry().push_back(this);
}

Window::~Window() {
    auto& windows = Registry();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
}

const std::vector<Window*>& Window::All() {
    return Registry();
}

bool Window::Initialize(WindowOpenModes openMode, const GenericDataContainer& parameters,
                        bool /*onRefreshed*/) {
    openMode_ = openMode;
    // The stack may hand over this window's own parameters when it refreshes it.
    if (&parameters != &parameters_) parameters_ = parameters;
    return true;
}

engine::CanvasGroup* Window::Group() {
    engine::CanvasGroup* group = GetComponent<engine::CanvasGroup>();
    return group != nullptr ? group : gameObject()->AddComponent<engine::CanvasGroup>();
}

void Window::StopAnimation() {
    fade_.Kill();
    scale_.Kill();
}

bool Window::isAnimating() const {
    return fade_.IsActive() || scale_.IsActive();
}

bool Window::Open(const std::string& sourceForAnalytics, bool playSound, bool playAnimation) {
    if (opened_) {
        engine::Log::Warning("[WARNING] Can't open the window: " + name() +
                             " twice. Check you are not subscribing to a button multiple times.");
        return false;
    }
    opened_ = true;
    lastOpenSource_ = sourceForAnalytics;
    // A close animation may still be running; left alive, it would fight the new tweens over alpha
    // and scale.
    StopAnimation();
    gameObject()->SetActive(true);
    engine::CanvasGroup* group = Group();
    engine::Transform& t = *transform();
    if (playAnimation && m_openDuration > 0) {
        group->setAlpha(0);
        // Starts over from the hidden look even when reopened mid-close: with m_hiddenScale at
        // 0.85 the scale goes from 0.85 to 1, and OutBack passes 1 slightly before settling.
        t.setLocalScale(engine::Vector3{1, 1, 1} * m_hiddenScale);
        fade_ = engine::DOFade(*group, 1, m_openDuration).SetUpdate(true);
        scale_ = engine::DOScale(t, 1.0f, m_openDuration).SetEase(engine::Ease::OutBack).SetUpdate(true);
    } else {
        group->setAlpha(1);
        t.setLocalScale({1, 1, 1});
    }
    if (playSound && m_openSound)
        if (GameUI* ui = GameUI::Instance()) ui->PlayButtonSound(m_openSound);
    if (GameUI* ui = GameUI::Instance()) ui->WindowOpened.Invoke(m_nodeId, sourceForAnalytics);
    if (WindowManager* manager = WindowManager::Instance()) manager->WindowOpened(this);
    return true;
}

bool Window::Close(WindowCloseModes mode, bool animate) {
    if (!opened_) {
        engine::Log::Warning("[WARNING] Can't close a window twice: " + name());
        return false;
    }
    opened_ = false;
    StopAnimation();
    // An object that is inactive in the hierarchy is not seen, so it is hidden at once with
    // nothing to animate.
    const bool animated = animate && m_closeDuration > 0 && gameObject()->activeInHierarchy();
    if (animated) {
        engine::CanvasGroup* group = Group();
        fade_ = engine::DOFade(*group, 0, m_closeDuration).SetUpdate(true);
        scale_ = engine::DOScale(*transform(), m_hiddenScale, m_closeDuration)
                     .SetEase(engine::Ease::InQuad)
                     .SetUpdate(true)
                     .OnComplete([self = engine::WeakRef<Window>(this)] {
                         // Opened again while it was shrinking: the open took over.
                         if (Window* window = self.get(); window != nullptr && !window->opened_)
                             window->gameObject()->SetActive(false);
                     });
    } else {
        gameObject()->SetActive(false);
    }
    // The order matters: the manager drops the window first, so listeners of Closed no longer find
    // it among the open ones. The reopening comes last, when a regular close has already taken
    // this window's own stack entry away and cannot find it again.
    WindowManager* manager = WindowManager::Instance();
    if (manager != nullptr) manager->WindowClosing(this, mode);
    Closed.Invoke(this, mode, animated);
    if (manager != nullptr && mode == WindowCloseModes::RegularClose) manager->ReopenLatestSingle();
    return true;
}

void Window::OnDestroy() {
    StopAnimation();
}

}  // namespace game
