// The game's physics layers in one table, number and name: the scenes name the engine's layers
// from it, and every layer number or mask the game's components use is read from it.
#pragma once

#include <array>
#include <string_view>

namespace game {

struct GameLayer {
    int number;  // [0 to 31]
    std::string_view name;

    // The mask of this layer alone.
    constexpr int mask() const { return static_cast<int>(1u << number); }
};

namespace layers {

// The walkable ground: the navigation mesh is baked from it and a tap that sends the crowd hits it.
inline constexpr GameLayer kGround{6, "Ground"};
// The stone blocks, on their own so a machine's front rays see blocks only, not the machines
// standing in front of them.
inline constexpr GameLayer kStoneBlock{8, "StoneBlock"};
// The drilling machines: taps select them and the selling area counts them.
inline constexpr GameLayer kMinion{9, "Minion"};

inline constexpr std::array kAll{kGround, kStoneBlock, kMinion};

// Two entries on one layer would make the masks above select each other's objects.
constexpr bool NumbersAreDistinctAndInRange() {
    for (size_t i = 0; i < kAll.size(); ++i) {
        if (kAll[i].number < 0 || kAll[i].number > 31 || kAll[i].name.empty()) return false;
        for (size_t j = i + 1; j < kAll.size(); ++j)
            if (kAll[i].number == kAll[j].number || kAll[i].name == kAll[j].name) return false;
    }
    return true;
}
static_assert(NumbersAreDistinctAndInRange(), "every game layer needs its own number (0 to 31) and name");

}  // namespace layers

}  // namespace game
