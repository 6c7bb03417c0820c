// The value asset of the on-screen joystick's record, with its editor families. Its initial value
// normally comes from DefaultJoystickInputInitialisation, whose `defaultValue` is the whole
// record (centre, radius, orientation).
#pragma once

#include "game/core/DataInitialisation.h"
#include "game/core/DataPreprocessor.h"
#include "game/core/SerialisedScriptableData.h"
#include "game/input/JoystickInput.h"

namespace game {

class JoystickInputPreprocessor : public DataPreprocessor<JoystickInput> {};
class JoystickInputInitialisation : public DataInitialisation<JoystickInput> {};
class DefaultJoystickInputInitialisation : public JoystickInputInitialisation {
  public:
    DefaultJoystickInputInitialisation() = default;
    explicit DefaultJoystickInputInitialisation(const JoystickInput& value) : defaultValue(value) {}

    JoystickInput GetInitialValue() override { return defaultValue; }

    JoystickInput defaultValue;
};

class JoystickData
    : public SerialisedScriptableData<JoystickInput, JoystickInputPreprocessor, JoystickInputInitialisation> {
  public:
    using SerialisedScriptableData::SerialisedScriptableData;
};

}  // namespace game
