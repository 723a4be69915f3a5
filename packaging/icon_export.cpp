// Writes the icon as PNG files at whole multiples of its 32 x 32 pixels, for installation.
#include <QImage>
#include <QString>
#include <cstdio>

#include "render/icon.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR APP_ID [SIZE...]\n", argv[0]);
    return 2;
  }
  const QString outputDir = QString::fromLocal8Bit(argv[1]);
  const QString appId = QString::fromLocal8Bit(argv[2]);

  QImage icon(velmora::IconSize, velmora::IconSize, QImage::Format_RGB32);
  const auto pixels = velmora::iconPixels();
  for (int y = 0; y < velmora::IconSize; ++y)
    for (int x = 0; x < velmora::IconSize; ++x)
      icon.setPixel(x, y,
                    0xFF000000u | pixels[static_cast<std::size_t>(y * velmora::IconSize + x)]);

  for (int i = 3; i < argc; ++i) {
    const int size = QString::fromLocal8Bit(argv[i]).toInt();
    if (size <= 0 || size % velmora::IconSize != 0) {
      std::fprintf(stderr, "icon sizes must be multiples of %d: %s\n", velmora::IconSize, argv[i]);
      return 2;
    }
    // Fast scaling repeats pixels, so each size is the 32 x 32 drawing with crisp squares.
    const QImage scaled = icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QString path = QStringLiteral("%1/%2x%2/%3.png").arg(outputDir).arg(size).arg(appId);
    if (!scaled.save(path, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
