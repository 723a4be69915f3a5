// Giving a window the keyboard where no window manager does.
#include "shell/window_focus.h"

#include <QGuiApplication>
#include <QWidget>

namespace velmora {

void takeKeyboard(QWidget& window) {
  // Wayland compositors give the focus themselves, and Qt warns at every request there.
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
  window.activateWindow();
}

}  // namespace velmora
