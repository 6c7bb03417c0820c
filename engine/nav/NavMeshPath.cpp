/*
 * Adds up the straight segments between neighbouring corners; fewer than two corners give 0.
 */
#include "engine/nav/NavMeshPath.h"

namespace engine {

float NavMeshPath::length() const {
    float total = 0;
    for (size_t i = 1; i < corners_.size(); ++i)
        total += math::Distance(corners_[i - 1], corners_[i]);
    return total;
}

}  // namespace engine
