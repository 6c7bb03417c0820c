// The rectangle of an interface element: where it sits in its parent's rectangle (anchors, pivot,
// anchored position) and how big it is (size delta). It works with the object's Transform: the
// rectangle's place is written into the local position, while local scale and rotation stay the
// Transform's own (tweens punch the scale of interface elements), and parenting is the scene's.
//
// Units are the canvas's: reference pixels under a scaling canvas. World space for interface
// elements is screen pixels (origin bottom-left, y up), because the root canvas sits at the
// screen's centre scaled by its scale factor; under a world-space canvas it is the scene's world,
// and the screen-point queries below do not apply.
//
// The anchored position is kept when the parent's rectangle changes, as in mainstream toolkits; a
// direct write to the Transform's local position is taken into the anchored position the next
// time the rectangle is read or laid out.
#pragma once

#include <array>

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"

namespace engine {

class RectTransform : public Component {
  public:
    enum class Axis { Horizontal, Vertical };

    // The RectTransform of `object`, added when it has none.
    static RectTransform* Require(GameObject& object);

    // Fractions of the parent's rectangle: (0, 0) its bottom-left corner, (1, 1) its top-right.
    Vector2 anchorMin();
    void setAnchorMin(Vector2 anchor);
    Vector2 anchorMax();
    void setAnchorMax(Vector2 anchor);
    // The point of this rectangle that the anchored position places, as a fraction of its size.
    Vector2 pivot();
    void setPivot(Vector2 pivot);
    // From the anchors' reference point to the pivot, in canvas units.
    Vector2 anchoredPosition();
    void setAnchoredPosition(Vector2 position);
    // The size minus the anchors' span; with both anchors at one point it is simply the size.
    Vector2 sizeDelta();
    void setSizeDelta(Vector2 size);
    // The lower-left and upper-right corners relative to the anchors.
    Vector2 offsetMin();
    void setOffsetMin(Vector2 offset);
    Vector2 offsetMax();
    void setOffsetMax(Vector2 offset);

    // This rectangle in its own local space: the pivot is the origin.
    Rect rect();
    // Sets the size along one axis as seen in rect(), keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Corners in local space and in screen pixels: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners();
    std::array<Vector3, 4> GetWorldCorners();

    // Lays out this rectangle and everything below it now (the joystick forces it after moving its
    // handle, so the next read of the handle's corners is already current).
    void ForceUpdateRectTransforms();

    // Whether a screen point (pixels, origin bottom-left) falls in the rectangle, through its
    // scale and rotation. A rectangle scaled to zero contains nothing.
    static bool RectangleContainsScreenPoint(RectTransform& rect, Vector2 screenPoint);
    // The screen point in the rectangle's local space (pivot at the origin). False when the
    // rectangle is turned edge-on to the screen or scaled to zero.
    static bool ScreenPointToLocalPointInRectangle(RectTransform& rect, Vector2 screenPoint,
                                                   Vector2& localPoint);

    // While one lives, rectangles trust that their root canvas already matches the screen. The
    // interface system and the event system open one after laying every canvas out, so the many
    // reads of a frame do not each walk up to the canvas.
    class FreshLayoutScope {
      public:
        FreshLayoutScope();
        ~FreshLayoutScope();
        FreshLayoutScope(const FreshLayoutScope&) = delete;
        FreshLayoutScope& operator=(const FreshLayoutScope&) = delete;
    };

  private:
    friend class Canvas;

    RectTransform* parentRect() const;
    // The point the anchored position is measured from, in the parent's local space.
    Vector2 AnchorReference(const Rect& parent) const;
    Rect ParentRect() const;
    // Takes in a direct write to the Transform's local position.
    void Sync();
    // Writes the anchored position into the Transform for the parent's current rectangle.
    void Apply();
    void SyncChildren();
    void ApplyChildren();
    // A change that moves the children: their direct moves are taken in first, against the old
    // rectangle, then they are laid out against the new one.
    template <class F>
    void ChangeShape(F&& change) {
        Sync();
        SyncChildren();
        change();
        Apply();
        ApplyChildren();
    }
    void EnsureCanvasLayout();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0, 0};
    Vector2 sizeDelta_{100, 100};
    Vector2 applied_{0, 0};  // the local position last written or taken in
    bool bound_ = false;
    // A root canvas's rectangle is placed by its canvas (or, in the world, by its Transform), not
    // by anchors; a screen canvas also sets its size and nothing else may.
    bool placedByCanvas_ = false;
    bool drivenByCanvas_ = false;
    mutable const Transform* parentSeen_ = nullptr;
    mutable WeakRef<RectTransform> parentRect_;
};

}  // namespace engine
