#include "engine/ui/Graphic.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Canvases keep the graphics of their branches; one coming or going anywhere makes them look again.
Graphic::Graphic() {
    Canvas::NoteGraphicsChanged();
}

Graphic::~Graphic() {
    Canvas::NoteGraphicsChanged();
}

RectTransform* Graphic::rectTransform() {
    // Asked by every mesh of every frame: kept, and looked for again only once it is gone.
    if (RectTransform* kept = rect_.get()) return kept;
    RectTransform* rect = RectTransform::Require(*gameObject());
    rect_ = rect;
    return rect;
}

Canvas* Graphic::canvas() const {
    return GetComponentInParent<Canvas>();
}

bool Graphic::Raycast(Vector2 screenPoint) {
    return RectTransform::RectangleContainsScreenPoint(*rectTransform(), screenPoint);
}

void Graphic::Awake() {
    rectTransform();
}

Color Graphic::vertexColor() const {
    return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a};
}

}  // namespace engine
