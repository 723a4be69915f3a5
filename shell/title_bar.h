// A title bar of the program's own, for window systems where the client draws its window's
// frame and the toolkit's frame would offer more than the window does.
#pragma once

#include "shell/window_frame.h"

class QWidget;

namespace velmora {

// Makes `window` frameless and puts a title bar of its own across its top: the title, and the
// buttons `decorations` asks for (minimise and close for a main window, close for a tool
// window, none for a dialog), never maximise; minimise only where `canMinimise`, the window
// system having a way back to a minimised window. A press and drag on the bar moves the window
// through the window system; minimise minimises it; close asks the window to close as a close
// box does. The bar takes no keyboard focus.
//
// The bar takes the window's top contents margin, so the layout that places the window's
// content keeps it where it was relative to the client area, below the bar, and a layout that
// fixes the window's size grows it by the bar's height. Call it once, before the first show,
// once the window has its title and its layout. Returns the narrowest width of the window
// whose bar shows its title whole beside its buttons.
int addTitleBar(QWidget& window, WindowDecorations decorations, bool canMinimise = true);

}  // namespace velmora
