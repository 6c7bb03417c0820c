// The haptic pulses the game and the studio framework ask for, named after the patterns of the
// haptics library they were written against.
#pragma once

namespace engine {

enum class HapticPulse { Selection, Success, Warning, Failure, Light, Medium, Heavy };

const char* ToString(HapticPulse pulse);

}  // namespace engine
