// Where the player stands with a sub-level; stored as its integer value.
#pragma once

namespace game {

enum class LevelState : int { NotDone = 0, Current = 1, Done = 2 };

}  // namespace game
