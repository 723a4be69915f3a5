// Writes the icon as PNG files for installation: drawn anew at the small sizes it has a layout
// for, and as the 32 x 32 drawing scaled by a whole factor at its multiples.
#include <QImage>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <vector>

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
    QImage image;
    if (const std::vector<std::uint32_t> drawn = velmora::iconPixelsAt(size); !drawn.empty()) {
      image = QImage(size, size, QImage::Format_RGB32);
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
          image.setPixel(x, y, 0xFF000000u | drawn[static_cast<std::size_t>(y * size + x)]);
    } else if (size > 0 && size % velmora::IconSize == 0) {
      // Fast scaling repeats pixels, so each size is the 32 x 32 drawing with crisp squares.
      image = icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    } else {
      std::fprintf(stderr, "no icon at %s pixels: 16, 24, 48 or a multiple of %d\n", argv[i],
                   velmora::IconSize);
      return 2;
    }
    const QString path = QStringLiteral("%1/%2x%2/%3.png").arg(outputDir).arg(size).arg(appId);
    if (!image.save(path, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
