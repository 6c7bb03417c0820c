// A transition condition over an observable value: compares the value of m_Data with a constant
// (m_compareLocal) or with the value of another observable (m_ComparedData). The values are read
// at each check, so the condition follows them without listening.
//
// Comparison result c: -1 when m_Data is missing (or, comparing with data, m_ComparedData is),
// otherwise the natural order of the two values: Greater holds for c > 0, Less for c < 0,
// Equals for c == 0, NotEqual for c != 0. So a missing value counts as less than anything.
#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "game/flow/IStateMachineTransitionCompare.h"

namespace game {

enum class Comparison : int {
    Greater = 0,
    Less = 1,
    Equals = 2,
    NotEqual = 3,
};

// The natural order of the condition types: -1, 0 or 1.
inline int NaturalOrder(bool a, bool b) {
    return a == b ? 0 : (a ? 1 : -1);
}
inline int NaturalOrder(int a, int b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}
// NaN counts as the smallest float and equal to itself, so every comparison has an answer.
inline int NaturalOrder(float a, float b) {
    if (a < b) return -1;
    if (a > b) return 1;
    if (a == b) return 0;
    const bool aNaN = std::isnan(a), bNaN = std::isnan(b);
    if (aNaN && bNaN) return 0;
    return aNaN ? -1 : 1;
}
// By character codes (bytes of the UTF-8 text), not by any language's collation.
inline int NaturalOrder(const std::string& a, const std::string& b) {
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// TD: the observable value asset type; T: its value type.
template <class TD, class T>
class ConditionData : public IStateMachineTransitionCompare {
  public:
    bool Value() const override {
        const int c = Compare();
        switch (m_comparison) {
            case Comparison::Greater:
                return c > 0;
            case Comparison::Less:
                return c < 0;
            case Comparison::Equals:
                return c == 0;
            case Comparison::NotEqual:
                return c != 0;
        }
        return false;  // a value outside the enumeration never holds
    }
    void Initialize() override {}

    // Editor data.
    std::shared_ptr<TD> m_Data;
    bool m_compareLocal = false;
    T m_ComparedLocal{};
    std::shared_ptr<TD> m_ComparedData;
    Comparison m_comparison = Comparison::Greater;

  private:
    int Compare() const {
        if (!m_Data) return -1;
        if (m_compareLocal) return NaturalOrder(m_Data->Value(), m_ComparedLocal);
        if (!m_ComparedData) return -1;
        return NaturalOrder(m_Data->Value(), m_ComparedData->Value());
    }
};

}  // namespace game
