#include "game/progression/LevelData.h"

#include "engine/prefs/PlayerPrefs.h"

namespace game {

std::string LevelData::StateKey() const {
    return "LevelData_" + name_ + "_CurrentState";
}

LevelState LevelData::CurrentState() {
    const int stored = engine::PlayerPrefs::GetInt(StateKey(), 0);
    // A value outside the enumeration (an edited or older store) reads as not done rather than
    // as a state no code expects.
    currentState = stored == static_cast<int>(LevelState::Current) ? LevelState::Current
                   : stored == static_cast<int>(LevelState::Done)  ? LevelState::Done
                                                                   : LevelState::NotDone;
    return currentState;
}

void LevelData::SetCurrentState(LevelState state) {
    currentState = state;
    engine::PlayerPrefs::SetInt(StateKey(), static_cast<int>(state));
}

}  // namespace game
