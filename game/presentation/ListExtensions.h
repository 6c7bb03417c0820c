// List helpers: a random pick, and sorting components by their distance from a point.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/scene/Transform.h"

namespace game {

struct ListExtensions {
    // A uniformly random element (the seeded random source); a value-initialised one (null for
    // pointers) when the list is empty.
    template <class T>
    static T PickOne(const std::vector<T>& list) {
        if (list.empty()) return T{};
        return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
    }

    // Sorts components (pointers to anything with a transform) by the distance of their positions
    // from `from`, nearest first; equally near ones keep their order.
    template <class C>
    static void SortByDistance(std::vector<C*>& list, engine::Vector3 from) {
        std::ranges::stable_sort(
            list, {}, [from](const C* c) { return glm::distance(c->transform()->position(), from); });
    }

    // Null for an empty list; otherwise sorts it by distance and returns the nearest.
    template <class C>
    static C* SortAndGetClosest(std::vector<C*>& list, engine::Vector3 from) {
        if (list.empty()) return nullptr;
        SortByDistance(list, from);
        return list.front();
    }
};

}  // namespace game
