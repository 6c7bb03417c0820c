// A half-line in world space: where picking and raycasts start and which way they go.
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct Ray {
    Vector3 origin{0, 0, 0};
    // Unit length (normalised on construction; zero stays zero).
    Vector3 direction{0, 0, 1};

    Ray() = default;
    Ray(Vector3 rayOrigin, Vector3 rayDirection)
        : origin(rayOrigin), direction(math::Normalized(rayDirection)) {}

    // The point `distance` world units along the ray.
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
