// A screen-space interface layer drawn over the 3D scene. A root canvas (one with no canvas above
// it) covers the whole screen: it places itself at the screen's centre, scaled by its scale factor
// (from a CanvasScaler on the same object when there is one), so that its rectangle is the screen
// in canvas units. Canvases draw in order of sortingOrder, the higher on top; a nested canvas
// draws with its root unless it overrides the sorting.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class RectTransform;

class Canvas : public Component {
  public:
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    // For a nested canvas: draw by its own sortingOrder instead of with its root.
    bool overrideSorting() const { return overrideSorting_; }
    void setOverrideSorting(bool value) { overrideSorting_ = value; }

    // Screen pixels per canvas unit: the scaler's answer, else the factor set here. [Limit: > 0]
    float scaleFactor();
    void setScaleFactor(float factor);

    bool isRootCanvas() const;
    // The topmost canvas at or above this one.
    Canvas* rootCanvas();
    RectTransform* rectTransform();

    // Brings a root canvas in line with the screen size and its scale factor; lays out the
    // elements below it when either changed. Cheap when nothing changed. Nested canvases ignore it.
    void UpdateLayout();

    // The order among canvases that draw on their own (root, or overriding the sorting); ties keep
    // the order in which the canvases were enabled.
    int drawOrder() { return isRootCanvas() || overrideSorting_ ? sortingOrder_ : rootCanvas()->drawOrder(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    float scaleFactor_ = 1;
    Vector2 appliedScreen_{0, 0};
    float appliedScale_ = 0;
    uint64_t appliedPose_ = 0;
};

}  // namespace engine
