// Whether a press of the primary pointer belongs to the interface or to the world behind it, so
// that the world's taps (on a machine, on the ground) never fire on the release of a press the
// interface took: a tap on a button, or a drag of the joystick that steers the avatar.
//
// A press belongs to the interface when it began over a graphic that catches pointers. The
// joystick's touch area is the one exception while the press stays put: it covers much of the
// playing field, so a still tap on it is a tap on what lies behind; once the press drags (past the
// event system's drag distance, at any moment of the press) it steers and stays the interface's.
#pragma once

namespace game {

class InterfacePress {
  public:
    // For the primary pointer's current press, or the one it has just released: read on the
    // frame of the release, in an update or a routine, whichever runs first. False without an
    // event system, and for a press the event system has not seen.
    static bool OwnsPrimaryPress();
};

}  // namespace game
