// A fixture for interface tests: a running engine on a 540 x 960 screen, a scaling canvas with an
// event system, helpers to place rectangles and images, and a component that records every
// pointer event it receives.
#pragma once

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineTest.h"

namespace ui_test {

using namespace engine;

// Writes "<event> <object name>" for every pointer event into a shared log.
class EventRecorder : public Component,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler,
                      public IPointerEnterHandler,
                      public IPointerExitHandler,
                      public IBeginDragHandler,
                      public IDragHandler,
                      public IEndDragHandler {
  public:
    explicit EventRecorder(std::vector<std::string>* log) : log_(log) {}
    void OnPointerDown(PointerEventData& e) override { Write("down", e); }
    void OnPointerUp(PointerEventData& e) override { Write("up", e); }
    void OnPointerClick(PointerEventData& e) override { Write("click", e); }
    void OnPointerEnter(PointerEventData& e) override { Write("enter", e); }
    void OnPointerExit(PointerEventData& e) override { Write("exit", e); }
    void OnBeginDrag(PointerEventData& e) override { Write("begindrag", e); }
    void OnDrag(PointerEventData& e) override { Write("drag", e); }
    void OnEndDrag(PointerEventData& e) override { Write("enddrag", e); }

    // The last event's data, as the handler saw it.
    PointerEventData last;

  private:
    void Write(const char* what, PointerEventData& e) {
        log_->push_back(std::string(what) + " " + name());
        last = e;
    }
    std::vector<std::string>* log_;
};

// Only clicks: the way a plain button listens.
class ClickRecorder : public Component, public IPointerClickHandler {
  public:
    explicit ClickRecorder(std::vector<std::string>* log) : log_(log) {}
    void OnPointerClick(PointerEventData&) override { log_->push_back("click " + name()); }

  private:
    std::vector<std::string>* log_;
};

class UITest : public testing_support::EngineTest {
  protected:
    UITest() {
        Input::FrameWriter::Reset();
        Screen::StateWriter::SetSize(540, 960);
    }
    ~UITest() override {
        Screen::StateWriter::Reset();
        Input::FrameWriter::Reset();
    }

    // A root canvas scaled from 1080 x 1920, matching the width.
    Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        GameObject* go = GameObject::Create(name);
        Canvas* canvas = go->AddComponent<Canvas>();
        go->AddComponent<CanvasScaler>();
        canvas->setSortingOrder(sortingOrder);
        return canvas;
    }
    EventSystem* MakeEventSystem() { return GameObject::Create("EventSystem")->AddComponent<EventSystem>(); }

    // A rectangle anchored at a point of its parent (the centre by default).
    RectTransform* MakeRect(const std::string& name, Transform* parent, Vector2 position, Vector2 size,
                            Vector2 anchor = {0.5f, 0.5f}, Vector2 pivot = {0.5f, 0.5f}) {
        GameObject* go = GameObject::Create(name, parent);
        RectTransform* rect = RectTransform::Require(*go);
        rect->setAnchorMin(anchor);
        rect->setAnchorMax(anchor);
        rect->setPivot(pivot);
        rect->setSizeDelta(size);
        rect->setAnchoredPosition(position);
        return rect;
    }
    Image* MakeImage(const std::string& name, Transform* parent, Vector2 position, Vector2 size) {
        return MakeRect(name, parent, position, size)->gameObject()->AddComponent<Image>();
    }
    template <class Recorder = EventRecorder>
    Recorder* Record(Component* on) {
        return on->gameObject()->AddComponent<Recorder>(&log_);
    }

    // Canvas units of the 1080 x 1920 reference at the centre of the 540 x 960 screen.
    static Vector2 ToScreen(Vector2 canvasOffsetFromCentre) {
        return Vector2{270, 480} + canvasOffsetFromCentre * 0.5f;
    }

    // A press at one frame and the release at the next.
    void Click(Vector2 screen) {
        Input::Feed::Click(screen);
        Step(2);
    }

    std::vector<std::string> log_;
};

}  // namespace ui_test
