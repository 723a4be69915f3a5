// Turning the icon pixels into a QIcon.
#include "shell/app_icon.h"

#include <QImage>
#include <QPixmap>

#include "render/icon.h"

namespace velmora {

// Copies the icon's pixels row by row into an image, with the top byte at 0xFF as Format_RGB32
// expects.
QIcon programIcon() {
  QImage image(IconSize, IconSize, QImage::Format_RGB32);
  const auto pixels = iconPixels();
  for (int y = 0; y < IconSize; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    // With 32-pixel rows, x 3 of row 2 reads element 67.
    for (int x = 0; x < IconSize; ++x)
      line[x] = 0xFF000000u | pixels[y * IconSize + x];
  }
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace velmora
