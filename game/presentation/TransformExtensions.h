// Transform helpers: facing, walking up or down a hierarchy, layers of a hierarchy, screen
// rectangle overlap and component look-ups with a found flag.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {
class RectTransform;
}

namespace game {

struct TransformExtensions {
    // Whether the angle between the transform's forward axis and the direction to `target` is at
    // most `angleCheck` degrees; a target on the transform's position counts as 90 degrees off.
    static bool IsInFront(const engine::Transform& transform, engine::Vector3 target, float angleCheck);
    // `action` on the transform itself when `executeOnSelf`, then on each ancestor up to the root.
    static void ExecuteOnAllParents(engine::Transform& transform,
                                    const std::function<void(engine::Transform&)>& action,
                                    bool executeOnSelf);
    // Whether the world rectangles spanned by each rectangle's bottom-left and top-right corners
    // overlap with positive area (touching edges do not).
    static bool Overlaps(engine::RectTransform& rect, engine::RectTransform& other);
    // Appends every descendant, depth first, each before its own children.
    static void GetAllChildren(const engine::Transform& parent, std::vector<engine::Transform*>& list);
    // Puts the transform's object on `layer`, then every descendant's object that passes `filter`
    // (all of them without one).
    static void SetLayerToHierarchy(engine::Transform& transform, int layer,
                                    const std::function<bool(const engine::Transform&)>& filter = {});

    template <class T>
    static bool TryGetComponentInChildren(const engine::Transform& transform, T*& component) {
        component = transform.gameObject()->GetComponentInChildren<T>();
        return component != nullptr;
    }
    template <class T>
    static bool TryGetComponentInParent(const engine::Transform& transform, T*& component) {
        component = transform.gameObject()->GetComponentInParent<T>();
        return component != nullptr;
    }
};

}  // namespace game
