// Holding back Qt's messages while the window system is opened, so that a missing
// display is reported in one line.
#pragma once

namespace velmora {

// From here until endStartupMessages, Qt's messages are kept; a fatal one (no window
// system could be opened) prints one line naming the display it tried (the variable that
// names it) and the cause, and exits with code 1.
void beginStartupMessages();
// Passes the kept messages on and restores the previous handler.
void endStartupMessages();

}  // namespace velmora
