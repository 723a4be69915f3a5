// Giving a window the keyboard where no window manager does.
#pragma once

class QWidget;

namespace velmora {

// Gives `window` the keyboard focus. On X11 without a window manager nobody else does, and
// keys would go to the screen's root window until a click; where the window system decides
// the focus itself and refuses such requests (Wayland) it does nothing.
void takeKeyboard(QWidget& window);

}  // namespace velmora
