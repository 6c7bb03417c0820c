// An initialisation that returns a value stored with the asset data (`m_initialValue`).
// `Base` lets a typed initialisation family (IntInitialisation, ...) have a serialised member:
// DefaultIntInitialisation is SerialisedDataInitialisation<int, IntInitialisation>.
#pragma once

#include "game/core/DataInitialisation.h"

namespace game {

template <class T, class Base = DataInitialisation<T>>
class SerialisedDataInitialisation : public Base {
  public:
    SerialisedDataInitialisation() = default;
    explicit SerialisedDataInitialisation(T initialValue) : m_initialValue(initialValue) {}

    T GetInitialValue() override { return m_initialValue; }

    T m_initialValue{};
};

}  // namespace game
