// The base of everything the interface draws (images, labels): a colour, whether it catches the
// pointer (the hit-test switch), and the mesh it fills in its rectangle's local space. The
// interface system draws graphics canvas by canvas in hierarchy order, later ones on top, and the
// event system hit-tests them topmost first.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"
#include "engine/ui/UIMesh.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
  public:
    Graphic();
    ~Graphic() override;
    Graphic(const Graphic&) = delete;
    Graphic& operator=(const Graphic&) = delete;

    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }
    // Whether the pointer can hit this graphic; off, presses go through to what is below.
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool value) { raycastTarget_ = value; }
    // Multiplied into the colour by a button's or toggle's transition; white when none.
    Color tint() const { return tint_; }
    void setTint(Color tint) { tint_ = tint; }

    RectTransform* rectTransform();
    // The nearest canvas at or above this graphic; null when it is on none.
    Canvas* canvas() const;

    // Appends the geometry in local space. `pixelsPerUnit` is the canvas's scale factor, so text
    // is rasterised at its on-screen size and curves get enough segments.
    virtual void PopulateMesh(UIMesh& mesh, float pixelsPerUnit) = 0;
    // Whether a screen point hits the graphic; the rectangle by default.
    virtual bool Raycast(Vector2 screenPoint);

    void Awake() override;

  protected:
    // The drawn colour: colour times tint.
    Color vertexColor() const;

  private:
    Color color_ = Color::White();
    Color tint_ = Color::White();
    bool raycastTarget_ = true;
    WeakRef<RectTransform> rect_;
};

}  // namespace engine
