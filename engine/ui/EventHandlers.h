// The pointer-event interfaces a component implements to hear from the EventSystem. A press, a
// release and a drag go to the hit object or to its nearest ancestor that implements the
// interface; enter and exit go to each object the pointer comes onto or leaves.
#pragma once

namespace engine {

class PointerEventData;

class IPointerDownHandler {
  public:
    virtual void OnPointerDown(PointerEventData& eventData) = 0;

  protected:
    ~IPointerDownHandler() = default;
};

// Sent to the object that received the press, wherever the pointer is released.
class IPointerUpHandler {
  public:
    virtual void OnPointerUp(PointerEventData& eventData) = 0;

  protected:
    ~IPointerUpHandler() = default;
};

// A press and release on the same object, without a drag in between.
class IPointerClickHandler {
  public:
    virtual void OnPointerClick(PointerEventData& eventData) = 0;

  protected:
    ~IPointerClickHandler() = default;
};

class IPointerEnterHandler {
  public:
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;

  protected:
    ~IPointerEnterHandler() = default;
};

class IPointerExitHandler {
  public:
    virtual void OnPointerExit(PointerEventData& eventData) = 0;

  protected:
    ~IPointerExitHandler() = default;
};

// Once a press has moved past the drag threshold.
class IBeginDragHandler {
  public:
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;

  protected:
    ~IBeginDragHandler() = default;
};

// Every frame the pointer moves while dragging.
class IDragHandler {
  public:
    virtual void OnDrag(PointerEventData& eventData) = 0;

  protected:
    ~IDragHandler() = default;
};

class IEndDragHandler {
  public:
    virtual void OnEndDrag(PointerEventData& eventData) = 0;

  protected:
    ~IEndDragHandler() = default;
};

}  // namespace engine
