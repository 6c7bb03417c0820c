// Value equality as the data tables see it: a write of an equal value is not a change. Numbers
// compare by value with two NaNs counting as equal (so a NaN written twice notifies once),
// vectors component-wise by the same rule, references by the object they point at.
#pragma once

#include <cmath>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"

namespace game {

template <class T>
bool ValuesEqual(const T& a, const T& b) {
    return a == b;
}

inline bool ValuesEqual(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}
inline bool ValuesEqual(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

template <glm::length_t L, class Scalar, glm::qualifier Q>
bool ValuesEqual(const glm::vec<L, Scalar, Q>& a, const glm::vec<L, Scalar, Q>& b) {
    for (glm::length_t i = 0; i < L; ++i) {
        if (!ValuesEqual(a[i], b[i])) return false;
    }
    return true;
}

// An empty reference never counts as "already stored": writing over it always stores and
// notifies, even when the new value is empty too.
template <class T>
bool IsEmptyReference(const T&) {
    return false;
}
template <class T>
bool IsEmptyReference(const engine::WeakRef<T>& reference) {
    return !reference;
}
template <class T>
bool IsEmptyReference(const std::shared_ptr<T>& reference) {
    return reference == nullptr;
}
template <class T>
bool IsEmptyReference(T* const& reference) {
    return reference == nullptr;
}

}  // namespace game
