/*
 * Stateless helpers over transforms. The hierarchy ones either climb the parent links or recurse
 * through the children, and the layer change builds on the recursive collection; the facing and
 * overlap tests work purely on world positions.
 */
#include "game/presentation/TransformExtensions.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace game {

bool TransformExtensions::IsInFront(const engine::Transform& transform, engine::Vector3 target,
                                    float angleCheck) {
    const engine::Vector3 towards = target - transform.position();
    const float length = glm::length(towards);
    float angle = 90;
    if (length > 0) {
        // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives
        // NaN and the comparison below would fail for a target straight ahead.
        const float cosine =
            std::clamp(glm::dot(glm::normalize(transform.forward()), towards / length), -1.0f, 1.0f);
        angle = std::acos(cosine) * engine::math::kRad2Deg;
    }
    return angle <= angleCheck;
}

void TransformExtensions::ExecuteOnAllParents(engine::Transform& transform,
                                              const std::function<void(engine::Transform&)>& action,
                                              bool executeOnSelf) {
    if (executeOnSelf) action(transform);
    // The next parent is read after the action has run, so an action that reparents the object
    // changes the rest of the climb.
    for (engine::Transform* parent = transform.parent(); parent != nullptr; parent = parent->parent())
        action(*parent);
}

bool TransformExtensions::Overlaps(engine::RectTransform& rect, engine::RectTransform& other) {
    const auto a = rect.GetWorldCorners();
    const auto b = other.GetWorldCorners();
    // Corners 0 and 2 are opposite, but rotation or a negative scale can swap which is lower, so
    // each axis is sorted first.
    const auto span = [](engine::Vector3 p, engine::Vector3 q, int axis) {
        return std::pair{std::min(p[axis], q[axis]), std::max(p[axis], q[axis])};
    };
    for (const int axis : {0, 1}) {
        const auto [aLow, aHigh] = span(a[0], a[2], axis);
        const auto [bLow, bHigh] = span(b[0], b[2], axis);
        // Spans 0 to 4 and 3 to 6 share 4 - 3 = 1 and go on; 0 to 4 and 4 to 6 share 0 and end the
        // test.
        if (std::min(aHigh, bHigh) - std::max(aLow, bLow) <= 0) return false;
    }
    return true;
}

void TransformExtensions::GetAllChildren(const engine::Transform& parent,
                                         std::vector<engine::Transform*>& list) {
    for (int i = 0; i < parent.childCount(); ++i) {
        engine::Transform* child = parent.GetChild(i);
        list.push_back(child);
        GetAllChildren(*child, list);
    }
}

void TransformExtensions::SetLayerToHierarchy(engine::Transform& transform, int layer,
                                              const std::function<bool(const engine::Transform&)>& filter) {
    transform.gameObject()->setLayer(layer);
    std::vector<engine::Transform*> descendants;
    GetAllChildren(transform, descendants);
    // A child the filter rejects keeps its layer, yet its own descendants are still tested, since
    // the list is already flat.
    for (engine::Transform* child : descendants) {
        if (!filter || filter(*child)) child->gameObject()->setLayer(layer);
    }
}

}  // namespace game
