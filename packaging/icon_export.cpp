// Writes the icon for installation: as PNG files, drawn anew at the small sizes it has a layout
// for and as the 32 x 32 drawing scaled by a whole factor at its multiples, and as a scalable
// SVG of the 32 x 32 drawing's pixels.
#include <QImage>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "render/icon.h"

namespace {

// The 32 x 32 pixels as squares on a 32-unit canvas, each row's runs of one colour as one
// rectangle; crisp edges, so that any size shows the same squares.
bool writeSvg(const QString& path) {
  const auto pixels = velmora::iconPixels();
  const int n = velmora::IconSize;
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      std::to_string(n) + "\" height=\"" + std::to_string(n) + "\" viewBox=\"0 0 " +
      std::to_string(n) + " " + std::to_string(n) + "\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n;) {
      const std::uint32_t colour = pixels[static_cast<std::size_t>(y * n + x)];
      int end = x + 1;
      while (end < n && pixels[static_cast<std::size_t>(y * n + end)] == colour)
        ++end;
      char rect[96];
      std::snprintf(rect, sizeof rect,
                    "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"#%06x\"/>\n", x, y,
                    end - x, static_cast<unsigned>(colour & 0xFFFFFFu));
      svg += rect;
      x = end;
    }
  }
  svg += "</svg>\n";
  std::FILE* file = std::fopen(qPrintable(path), "wb");
  if (!file) return false;
  const bool written = std::fwrite(svg.data(), 1, svg.size(), file) == svg.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR APP_ID [SIZE...|scalable]\n", argv[0]);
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
    if (QString::fromLocal8Bit(argv[i]) == QStringLiteral("scalable")) {
      const QString path = QStringLiteral("%1/scalable/%2.svg").arg(outputDir, appId);
      if (!writeSvg(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
      }
      continue;
    }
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
