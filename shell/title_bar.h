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
// The content moves down by the bar's height, so that it keeps its place relative to its
// client area: a window with a layout through its top contents margin, one without by moving
// its child widgets; the window grows by as much. A window that paints itself offsets its
// painting by titleBarHeight(). Call it once, before the first show, once the window has its
// fixed size and children.
void addTitleBar(QWidget& window, WindowDecorations decorations, bool canMinimise = true);

// The height of the window's own title bar: where its client starts. 0 without one.
int titleBarHeight(const QWidget& window);

// The narrowest window whose own title bar shows its title whole beside its buttons; 0
// without one.
int widthHoldingTitleBar(const QWidget& window);

}  // namespace velmora
