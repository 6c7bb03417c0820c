// How a window is opened over the others and why it was closed; the values are stored in scene
// data and sent with the close notice, so they keep their numbers.
#pragma once

namespace game {

enum class WindowOpenModes {
    None = 0,     // on the current layer, the other windows left as they are
    Overlay = 1,  // on the layer above the current one, the other windows left open
    Single = 2,   // alone: every other stacked window is closed first
};

enum class WindowCloseModes {
    None = 0,
    RegularClose = 1,       // the player closed it (a close button, the back button)
    NonUserControlled = 2,  // the game closed it (a level change, every window at once)
    AddedToStack = 3,       // put aside by a Single window; it comes back when that one is closed
};

}  // namespace game
