// Turns a polyline into a flat ribbon of triangles that faces the viewer, the way lines are drawn
// on GPUs that have no wide lines. Kept apart from any backend so its shape is tested headless.
#pragma once

#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct ColorVertex {
    Vector3 position;
    Color color;
};

class LineGeometry {
  public:
    // Appends the ribbon's triangles (three vertices each, front toward `viewPosition`) to `out`.
    // Width and colour go from the start values to the end values along the line's length; a
    // loop joins the last point back to the first. Fewer than two distinct points draw nothing.
    static void BuildRibbon(std::span<const Vector3> points, bool loop, float startWidth, float endWidth,
                            Color startColor, Color endColor, Vector3 viewPosition,
                            std::vector<ColorVertex>& out);
};

}  // namespace engine
