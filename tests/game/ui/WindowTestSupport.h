// A fixture for the window framework: a root interface on a scaling canvas with three window
// layers and an event system, and windows that record what the framework asks of them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/GameUI.h"
#include "game/ui/Window.h"
#include "game/ui/WindowManager.h"
#include "tests/engine/ui/UITestSupport.h"

namespace window_test {

using namespace game;

// Records every Initialize with its mode and refresh flag and the "Count" parameter it got; it
// refuses its parameters when asked to.
class RecordingWindow : public Window {
  public:
    struct Call {
        WindowOpenModes mode;
        bool refreshed;
        int count;
    };
    bool refuse = false;
    std::vector<Call> calls;

    bool Initialize(WindowOpenModes mode, const GenericDataContainer& parameters, bool onRefreshed) override {
        if (!Window::Initialize(mode, parameters, onRefreshed)) return false;
        int count = -1;
        parameters.GetValue("Count", count);
        calls.push_back({mode, onRefreshed, count});
        return !refuse;
    }
};

struct ClosedNotice {
    Window* window;
    WindowCloseModes mode;
    bool animated;
};

class WindowTest : public ui_test::UITest {
  protected:
    static constexpr int kLayers = 3;

    WindowTest() {
        engine::Application::StateWriter::ClearQuitRequest();
        engine::Canvas* canvas = MakeCanvas("GameUI");
        MakeEventSystem();
        ui_ = canvas->gameObject()->AddComponent<GameUI>();
        ui_->BuildWindowLayers(kLayers);
        Step();
    }
    ~WindowTest() override {
        engine::Time::setTimeScale(1);
        engine::Application::StateWriter::ClearQuitRequest();
    }

    // A closed window of the root interface, with a full-screen panel, and its Closed notices
    // recorded in `closed_`.
    template <class W = RecordingWindow>
    W* MakeWindow(const std::string& nodeId) {
        engine::RectTransform* rect = MakeRect(nodeId + "Object", ui_->transform(), {0, 0}, {800, 800});
        rect->gameObject()->AddComponent<engine::Image>();
        W* window = rect->gameObject()->AddComponent<W>();
        window->m_nodeId = nodeId;
        window->Closed.Add({&closed_, [this](Window* w, WindowCloseModes mode, bool animated) {
                                closed_.push_back({w, mode, animated});
                            }});
        rect->gameObject()->SetActive(false);
        return window;
    }

    bool OpenNow(Window& window, WindowOpenModes mode, bool addToStack = false,
                 const GenericDataContainer& parameters = {}) {
        return Manager().OpenWindow(window, "Test", mode, parameters, addToStack, false, false);
    }

    static WindowManager& Manager() { return *WindowManager::Instance(); }

    GameUI* ui_;
    std::vector<ClosedNotice> closed_;
};

}  // namespace window_test
