// Which picture pixel each device pixel shows at a fractional ratio, and its paint.
#include "shell/device_pixels.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora {

int shownPicturePixel(int device, double deviceOrigin, double ratio) {
  return static_cast<int>(std::ceil((device + 0.5 - deviceOrigin) / ratio)) - 1;
}

namespace {

// The picture pixel each device pixel from `first` on shows, `count` of them; -1 outside.
std::vector<int> sourcePixels(int first, int count, double deviceOrigin, double ratio, int size) {
  std::vector<int> source(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int pixel = shownPicturePixel(first + i, deviceOrigin, ratio);
    source[static_cast<std::size_t>(i)] = pixel >= 0 && pixel < size ? pixel : -1;
  }
  return source;
}

}  // namespace

void paintAtDevicePixels(QPainter& painter, const QImage& picture, const QRect& logicalPart,
                         double ratio) {
  // Where the widget's logical origin lies in the painter's device, in device pixels.
  const QTransform toDevice = painter.deviceTransform();
  const double originX = toDevice.dx();
  const double originY = toDevice.dy();
  // Every device pixel that the logical part touches.
  const int left = static_cast<int>(std::floor(originX + logicalPart.left() * ratio));
  const int top = static_cast<int>(std::floor(originY + logicalPart.top() * ratio));
  const int right = static_cast<int>(std::ceil(originX + (logicalPart.right() + 1) * ratio));
  const int bottom = static_cast<int>(std::ceil(originY + (logicalPart.bottom() + 1) * ratio));
  if (right <= left || bottom <= top) return;

  const std::vector<int> columns =
      sourcePixels(left, right - left, originX, ratio, picture.width());
  const std::vector<int> rows = sourcePixels(top, bottom - top, originY, ratio, picture.height());
  const QImage rgb = picture.format() == QImage::Format_RGB32
                         ? picture
                         : picture.convertToFormat(QImage::Format_RGB32);
  QImage part(right - left, bottom - top, QImage::Format_RGB32);
  const QRgb white = qRgb(255, 255, 255);
  for (int y = 0; y < part.height(); ++y) {
    auto* out = reinterpret_cast<QRgb*>(part.scanLine(y));
    const int row = rows[static_cast<std::size_t>(y)];
    if (row < 0) {
      std::fill(out, out + part.width(), white);
      continue;
    }
    const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(row));
    for (int x = 0; x < part.width(); ++x) {
      const int column = columns[static_cast<std::size_t>(x)];
      out[x] = column < 0 ? white : in[column];
    }
  }

  // One unit a device pixel, so that the part is copied pixel for pixel at a whole
  // device position; the part's own device pixels are the clip.
  painter.save();
  painter.setWorldTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
  const QRectF at(left - originX, top - originY, part.width(), part.height());
  painter.setClipRect(at, Qt::ReplaceClip);
  painter.drawImage(at.topLeft(), part);
  painter.restore();
}

}  // namespace velmora
