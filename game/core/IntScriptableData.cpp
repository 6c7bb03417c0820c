#include "game/core/IntScriptableData.h"

#include <cstdint>

namespace game {

// Unsigned arithmetic wraps by definition, and converting back to int is modular since C++20,
// so the sum wraps like the original 32-bit integer code instead of being undefined.
void IntScriptableData::Add(int i) {
    SetValue(static_cast<int>(static_cast<std::uint32_t>(Value()) + static_cast<std::uint32_t>(i)));
}

void IntScriptableData::Multiply(int m) {
    SetValue(static_cast<int>(static_cast<std::uint32_t>(Value()) * static_cast<std::uint32_t>(m)));
}

}  // namespace game
