// Pictures the interface draws in code: shapes as signed distances in pixels (negative inside,
// combined with min and max), and their drawing into a texture with a soft one-pixel edge.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Math.h"

namespace engine {
class Texture2D;
}

namespace game::parts {

float Circle(engine::Vector2 p, engine::Vector2 centre, float radius);
// A rectangle of half size `half` with corners rounded by `radius`.
float Box(engine::Vector2 p, engine::Vector2 centre, engine::Vector2 half, float radius);
// A stroke from `a` to `b` with round ends.
float Segment(engine::Vector2 p, engine::Vector2 a, engine::Vector2 b, float halfWidth);
// A triangle with its corners in counter-clockwise order.
float Triangle(engine::Vector2 p, engine::Vector2 a, engine::Vector2 b, engine::Vector2 c);

using Glyph = std::function<float(engine::Vector2)>;
// A `width` × `height` texture of `glyph` in `ink`, clear around it.
std::shared_ptr<engine::Texture2D> DrawGlyph(int width, int height, const Glyph& glyph,
                                             engine::Color ink = engine::Color(1, 1, 1, 1));

}  // namespace game::parts
